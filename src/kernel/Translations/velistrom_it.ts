<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Intensità, %</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto ogni passata del pennello riporta l&apos;immagine originale e la sua opacità.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanta opacità rimuove ogni passata del pennello.</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Nuova selezione</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Aggiungi alla selezione</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Sottrai dalla selezione</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Interseca con selezione</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Sfumatura</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Anti-alias</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>Dal centro</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Stile</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Proporzioni fisse</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Dimensione fissa</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfumatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ammorbidisce il bordo della forma disegnata: il raggio di sfocatura (sigma) in pixel dell&apos;immagine; 0 mantiene un bordo netto.</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anti-alias&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Smussa il bordo dell&apos;ellisse, del contorno a mano libera o del poligono con pixel selezionati in parte.</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dal centro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il punto in cui inizia il trascinamento diventa il centro del rettangolo o dell&apos;ellisse invece del suo angolo.</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stile&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Normale segue liberamente il puntatore; Proporzioni fisse mantiene il rapporto larghezza/altezza indicato sotto; Dimensione fissa disegna con la larghezza e l&apos;altezza indicate sotto, in pixel dell&apos;immagine.</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Larghezza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il termine di larghezza delle proporzioni fisse, o la larghezza fissa in pixel dell&apos;immagine.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Altezza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il termine di altezza delle proporzioni fisse, o l&apos;altezza fissa in pixel dell&apos;immagine.</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nuova selezione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La forma disegnata sostituisce la selezione. Trascina la selezione per spostarla; la spostano anche i tasti freccia.</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aggiungi alla selezione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La forma disegnata si aggiunge alla selezione. Tieni premuto Maiusc all&apos;inizio del disegno per questa modalità.</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sottrai dalla selezione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La forma disegnata viene tolta dalla selezione. Tieni premuto Alt all&apos;inizio del disegno per questa modalità.</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Interseca con selezione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Resta selezionato solo ciò che è coperto sia dalla forma disegnata sia dalla selezione. Tieni premuti Maiusc e Alt per questa modalità.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Il livello non contiene dati immagine: non vi si può disegnare una selezione.</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>ChromaKeyColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Con i tre campioni di colore indica i colori da eliminare. Fai clic su un campione per attivare il contagocce e prelevare un colore dall&apos;immagine. Fai doppio clic su un campione per aprire la finestra di scelta del colore. Fai clic destro su un campione per svuotarlo.</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>Colori</translation>
    </message>
    <message>
        <source>UseLuminance_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfondo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scegli il tipo di sfondo dell&apos;immagine. A seconda dell&apos;opzione scelta, il programma usa metodi diversi per rimuovere i pixel.&lt;br&gt;Usa l&apos;opzione &lt;b&gt;Uniforme&lt;/b&gt; per rimuovere sfondi a tinta unita, come nelle immagini in blue screen o green screen.&lt;br&gt;Usa l&apos;opzione &lt;b&gt;Non uniforme&lt;/b&gt; per immagini con uno sfondo irregolare.&lt;br&gt;L&apos;opzione &lt;b&gt;Gradiente&lt;/b&gt; serve a rimuovere sfondi a gradiente.</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Sfondo</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>Uniforme</translation>
    </message>
    <message>
        <source>Non-Uniform</source>
        <translation>Non uniforme</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Gradiente</translation>
    </message>
    <message>
        <source>RemoveLeave_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colori da eliminare/Colori da mantenere&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Più alto è il valore &lt;b&gt;Colori da eliminare&lt;/b&gt;, più gradazioni del colore indicato vengono rimosse dall&apos;immagine.&lt;br&gt;Più alto è il valore &lt;b&gt;Colori da mantenere&lt;/b&gt;, più gradazioni del colore indicato restano nell&apos;immagine.&lt;br&gt;L&apos;intervallo tra questi due parametri determina quanti pixel diventano semitrasparenti.</translation>
    </message>
    <message>
        <source>Remove Less</source>
        <translation>Colori da eliminare</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>Colori da mantenere</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Recupero bordi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il parametro sostituisce i colori dei pixel semitrasparenti sui bordi del frammento con quelli dei pixel opachi vicini.</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Recupero bordi</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desaturazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il parametro riduce la saturazione dei pixel semitrasparenti sui bordi dell&apos;oggetto estratto.</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Desaturazione</translation>
    </message>
    <message>
        <source>SmartBlur_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfocatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il parametro sfoca i bordi del frammento.</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>Sfocatura</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modalità di visualizzazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scegli come mostrare la selezione/l&apos;oggetto nella finestra dell&apos;immagine.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>BlurRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Raggio sfocatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ammorbidisce l&apos;intera trasparenza dell&apos;oggetto estratto con una sfocatura gaussiana di questo raggio (in pixel); 0 la lascia nitida. Impostarlo disattiva &lt;b&gt;Sfocatura&lt;/b&gt;, e viceversa.</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>Raggio sfocatura</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Original</source>
        <translation>Originale</translation>
    </message>
    <message>
        <source>Direct</source>
        <translation>Scala di grigi</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>Mappa tricolore</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maschera</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>Maschera invertita</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>Su nero</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>Su bianco</translation>
    </message>
    <message>
        <source>On Background</source>
        <translation>Su sfondo personalizzato</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selezione rettangolare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trascina sull&apos;immagine per selezionare un&apos;area rettangolare; trascina dentro una selezione per spostarla. Tieni premuto Maiusc per aggiungere alla selezione, Alt per sottrarre, entrambi per mantenere l&apos;intersezione. Fai clic destro per le opzioni dello strumento.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selezione ellittica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trascina sull&apos;immagine per selezionare un&apos;area ellittica; trascina dentro una selezione per spostarla. Tieni premuto Maiusc per aggiungere alla selezione, Alt per sottrarre, entrambi per mantenere l&apos;intersezione. Fai clic destro per le opzioni dello strumento.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selezione a mano libera&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Tieni premuto il pulsante sinistro e disegna a mano il contorno dell&apos;area; rilasciando il pulsante si chiude. Tieni premuto Maiusc per aggiungere alla selezione, Alt per sottrarre, entrambi per mantenere l&apos;intersezione.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selezione poligonale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic per posizionare i vertici di un poligono e doppio clic per chiuderlo. Tieni premuto Maiusc per aggiungere alla selezione, Alt per sottrarre, entrambi per mantenere l&apos;intersezione.</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scorre l&apos;area visibile dell&apos;immagine nella finestra. Per spostare l&apos;immagine, porta il cursore sull&apos;immagine, premi il pulsante sinistro e, tenendolo premuto, sposta l&apos;immagine nella finestra.&lt;br&gt;Puoi anche tenere premuta la barra spaziatrice e trascinare l&apos;immagine con il pulsante sinistro del mouse.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento cambia la scala dell&apos;immagine. Traccia un&apos;area rettangolare tenendo premuto il pulsante sinistro del mouse: la scala di quell&apos;area aumenterà fino alle dimensioni della finestra dell&apos;immagine.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>Pannello di controllo</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Altri strumenti</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Comandi</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>Modalità manuale</translation>
    </message>
    <message>
        <source>Apply Image</source>
        <translation>Applica immagine</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Apri progetto</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Salva progetto</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Strumento Mano</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Strumento Zoom</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Ingrandisci</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Riduci</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Riduci pennello</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Ingrandisci pennello</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>Cancella nella selezione</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>Cancella fuori selezione</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleziona</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverti selezione</translation>
    </message>
    <message>
        <source>Object Selection</source>
        <translation>Selezione oggetto</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Selezione rapida</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Strumento selezione successivo</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pennello magico</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pennello ripristino</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>Pennello gomma</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pennello sfocatura</translation>
    </message>
    <message>
        <source>Desaturate Brush</source>
        <translation>Pennello desaturazione</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>Contagocce mantieni</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>Contagocce elimina</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>Cambia contagocce</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sotto il pannello impostazioni</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sotto la finestra immagine</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Nascondi</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Scala interfaccia</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema interfaccia</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Scala iniziale</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Adatta alla vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>File recenti</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Pannello suggerimenti</translation>
    </message>
    <message>
        <source>Auto Point Selection AI</source>
        <translation>Selezione a punti automatica (IA)</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Blocca il pannello di controllo</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Scelte rapide</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinite</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>Puoi usare al massimo 5 colori nell&apos;elenco.</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mascheratura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scegli uno strumento a sinistra e segna il soggetto: dipingilo con il pennello Selezione rapida, oppure traccia una selezione intorno e cancella ciò che sta fuori (Ctrl+Canc). Punta un controllo per leggere a cosa serve. Premi OK (Ctrl+S) per restituire l&apos;immagine mascherata.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Errore durante la restituzione dei dati immagine all&apos;applicazione host</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Originale</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>Mascheratura</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Drop Area Pencil</source>
        <translation>Matita elimina</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>Matita transizione</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>Matita mantieni</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>Gomma tratti</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Selezione rapida</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pennello magico</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pennello ripristino</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>Pennello gomma</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pennello sfocatura</translation>
    </message>
    <message>
        <source>Desaturation Brush</source>
        <translation>Pennello desaturazione</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>Colori da mantenere</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>Colori da eliminare</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>Contagocce mantieni</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>Contagocce elimina</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>Elimina colore</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colori da mantenere&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I colori elencati in questo campo saranno inclusi nella selezione.&lt;br&gt;Fai clic sull&apos;icona del contagocce per attivare lo strumento, poi fai clic su un punto dell&apos;immagine.</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colori da eliminare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I colori elencati in questo campo saranno esclusi dalla selezione.&lt;br&gt;Fai clic sull&apos;icona del contagocce per attivare lo strumento, poi fai clic su un punto dell&apos;immagine.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contagocce mantieni&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Usa il contagocce per scegliere i colori da mantenere. Saranno elencati nel campo &lt;b&gt;Colori da mantenere&lt;/b&gt;. Per scegliere un colore, fai clic sull&apos;icona del contagocce per attivare lo strumento, poi fai clic su un punto dell&apos;immagine.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contagocce elimina&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Usa il contagocce per scegliere i colori da eliminare. Saranno elencati nel campo &lt;b&gt;Colori da eliminare&lt;/b&gt;. Per scegliere un colore, fai clic sull&apos;icona del contagocce per attivare lo strumento, poi fai clic su un punto dell&apos;immagine.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elimina colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic sull&apos;icona per eliminare dall&apos;elenco il colore scelto. Puoi selezionare più colori tenendo premuto Ctrl. Per svuotare l&apos;elenco usa il menu che si apre facendo clic con il pulsante destro sull&apos;elenco.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elimina colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic sull&apos;icona per eliminare dall&apos;elenco il colore scelto. Puoi selezionare più colori tenendo premuto Ctrl. Per svuotare l&apos;elenco usa il menu che si apre facendo clic con il pulsante destro sull&apos;elenco.</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Carica progetto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Apre un progetto salvato: i tratti, gli elenchi di colori e le impostazioni di una sessione precedente.</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Salva progetto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva i tratti, gli elenchi di colori e le impostazioni in un file di progetto, per riprendere il lavoro in seguito.</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mostra tratti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra o nasconde i tratti della matita sull&apos;immagine.</translation>
    </message>
    <message>
        <source>btnChroma_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Chroma key&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scontorna un oggetto ripreso su un fondale a tinta unita eliminando il colore del fondale.</translation>
    </message>
    <message>
        <source>btnRefine_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Migliora bordi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agisce sui bordi del risultato: segna capelli, pelliccia e altri bordi sottili o semitrasparenti perché siano calcolati nel dettaglio.</translation>
    </message>
    <message>
        <source>btnBackground_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfondo personalizzato&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra il risultato su uno sfondo a scelta, per valutare come vi si inserisce lo scontorno.</translation>
    </message>
    <message>
        <source>btnAuto_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Automatico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La maschera è calcolata dai tratti della matita. Segna le aree da mantenere e da eliminare, poi avvia il calcolo.</translation>
    </message>
    <message>
        <source>btnManual_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Manuale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I pennelli modificano la maschera direttamente dove dipingi, senza un nuovo calcolo.</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guida rapida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra accanto all&apos;immagine i suggerimenti sull&apos;uso degli strumenti.</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Matita mantieni&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dipingi sulle parti dell&apos;immagine da mantenere.</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Matita elimina&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dipingi sulle parti dell&apos;immagine da rimuovere.</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Matita transizione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dipingi sui bordi dove oggetto e sfondo si fondono, come capelli, pelliccia o fumo; lì la maschera viene calcolata nel dettaglio.</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gomma tratti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cancella i tratti della matita dove dipingi; l&apos;immagine resta invariata.</translation>
    </message>
    <message>
        <source>BTN_SMART_POINT_SELECTION_TOOL</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selezione a punti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic sull&apos;oggetto per selezionarlo; ogni clic aggiunge l&apos;area intorno al punto.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selezione rapida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dipingi su un&apos;area: la selezione si estende fino ai bordi dei colori simili intorno al pennello.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pennello magico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dipingi sul risultato: sotto il pennello i colori da mantenere diventano opachi e quelli da eliminare trasparenti.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pennello sfocatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ammorbidisce i bordi della maschera sotto il pennello.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pennello gomma&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rende trasparente l&apos;immagine sotto il pennello.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_DESATURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pennello desaturazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Toglie il colore agli aloni lasciati dal vecchio sfondo sotto il pennello.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pennello ripristino&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Riporta sotto il pennello l&apos;immagine originale e la sua opacità.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Immagine&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Disegna sull&apos;immagine con lo strumento attivo. Tieni premuta la barra spaziatrice e trascina per spostare la vista.</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigatore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;intera immagine in miniatura: trascina il riquadro per scegliere la parte mostrata nella vista.</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Priorità bordi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto il contorno della maschera segue i bordi trovati nell&apos;immagine.</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Trova aree simili&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cerca aree dei colori segnati anche altrove nell&apos;immagine, per esempio lo sfondo visibile attraverso i fori dell&apos;oggetto.</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Smussatura maschera&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto viene smussata la maschera: valori più alti danno bordi più morbidi e arrotondati.</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nitidezza bordi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aumenta il contrasto dei bordi della maschera, così le transizioni morbide diventano più nette.</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto dei dettagli fini nelle aree di transizione resta: verso destra le parti semitrasparenti diventano più opache, verso sinistra più trasparenti.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Carica elenco colori&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Legge da un file i colori da mantenere e da eliminare.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Salva elenco colori&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scrive in un file i colori da mantenere e da eliminare, per usarli con altre immagini.</translation>
    </message>
    <message>
        <source>COMPLEX_TRANSITION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transizione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Per ogni colore da mantenere: quanto il pennello magico considera le gradazioni simili come quel colore.</translation>
    </message>
    <message>
        <source>COMPLEX_WEIGHT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Peso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Per ogni colore da mantenere: quanto conta rispetto ai colori da eliminare quando decide il pennello magico. Visibile quando il pennello usa i pesi.</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modalità di visualizzazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Apre la scelta di come mostrare il risultato: su sfondo trasparente o colorato, come maschera in scala di grigi o come mappa tricolore. Si apre anche con un clic destro sul pulsante.</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfondo trasparente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra l&apos;oggetto scontornato; le aree rimosse sono trasparenti (a scacchiera).</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfondo colorato&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra l&apos;oggetto scontornato su uno sfondo a tinta unita. Punta il pulsante per scegliere il colore.</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Maschera in scala di grigi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra la maschera in toni di grigio: il bianco resta, il nero viene rimosso, il grigio è semitrasparente.</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mappa tricolore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra la maschera in tre toni: le aree mantenute, quelle rimosse e la transizione tra esse.</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parametri</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Storia</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>Carica progetto</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Salva progetto</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Mostra tratti</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <translation>Chroma key</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <translation>Migliora bordi</translation>
    </message>
    <message>
        <source>User&apos;s Background</source>
        <translation>Sfondo personalizzato</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>Guida rapida</translation>
    </message>
    <message>
        <source>PointSelection</source>
        <translation>Selezione a punti</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Colore di sfondo</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>Carica elenco colori</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>Salva elenco colori</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>Automatico</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>Manuale</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>Priorità bordi</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>Trova aree simili</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>Smussatura maschera</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>Nitidezza bordi</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>Sensibilità</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Ripristina predefiniti</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transizione</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Peso</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>Come si fa?</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>Cambia visualizzazione...</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>Mostra sfondo trasparente</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>Mostra sfondo colorato</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>Mostra maschera in scala di grigi</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>Mostra mappa tricolore</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Source image has no alpha channel</source>
        <translation>L&apos;immagine di origine non ha un canale alfa</translation>
    </message>
    <message>
        <source>Source image has read-only alpha channel</source>
        <translation>Il canale alfa dell&apos;immagine di origine è di sola lettura</translation>
    </message>
    <message>
        <source>Source image load error</source>
        <translation>Errore di caricamento dell&apos;immagine di origine</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Cancella tutto</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Unknown preset file format, can&apos;t get a image info</source>
        <translation>Formato del file di preset sconosciuto: impossibile leggere le informazioni sull&apos;immagine</translation>
    </message>
    <message>
        <source>This preset file from image with another size</source>
        <translation>Questo file di preset proviene da un&apos;immagine di dimensioni diverse</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>Errore durante il caricamento del preset</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>Errore durante il salvataggio del preset</translation>
    </message>
    <message>
        <source>Error opening %1:
%2</source>
        <translation>Errore nell&apos;apertura di %1:
%2</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>View Mode:</source>
        <translation>Visualizzazione:</translation>
    </message>
    <message>
        <source>Plus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Migliora raggio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento permette di definire con più precisione l&apos;area di miglioramento dei bordi della selezione o della maschera (zona blu).</translation>
    </message>
    <message>
        <source>Minus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ripristina bordo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento ripristina la selezione/maschera originale (zona rossa).</translation>
    </message>
    <message>
        <source>Erase Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gomma&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo strumento permette di rimuovere i tratti, sia blu sia rossi.</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>Durezza</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smussatura</translation>
    </message>
    <message>
        <source>Plus Refine Tool</source>
        <translation>Migliora raggio</translation>
    </message>
    <message>
        <source>Minus Refine Tool</source>
        <translation>Ripristina bordo</translation>
    </message>
    <message>
        <source>Erase Refine Tool</source>
        <translation>Gomma</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Soglia</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transizione</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Sfumatura</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrasto</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Sposta</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>SelectionOrMask_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Area da regolare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Indica il tipo di area da modificare. Scegli &lt;strong&gt;Selezione&lt;/strong&gt; per modificare il contorno della selezione, oppure &lt;strong&gt;Scontorno&lt;/strong&gt; per ritoccare i bordi dell&apos;oggetto estratto.</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modalità di visualizzazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scegli come mostrare la selezione/l&apos;oggetto.</translation>
    </message>
    <message>
        <source>ToolSize_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dimensione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La larghezza massima della linea tracciata dal pennello (in pixel).</translation>
    </message>
    <message>
        <source>Tool Hardness_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Durezza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il grado di sfocatura del bordo esterno del pennello.</translation>
    </message>
    <message>
        <source>StrokeVisibility_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mostra selezione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se la casella è selezionata, la selezione è sempre visibile. Se è deselezionata, la selezione è visibile solo durante la modifica e resta nascosta per il resto del tempo.</translation>
    </message>
    <message>
        <source>EdgeRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Raggio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il parametro indica la larghezza dell&apos;area intorno alla selezione/allo scontorno in cui si applica il miglioramento dei bordi.</translation>
    </message>
    <message>
        <source>Threshold_Transition_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Soglia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;Il parametro indica l&apos;intervallo di luminosità/colore dei pixel che vengono eliminati aumentando il parametro.&lt;br&gt;&lt;br&gt;&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transizione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;Il parametro aumenta la morbidezza della transizione all&apos;interno dell&apos;area indicata.</translation>
    </message>
    <message>
        <source>Smooth_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Smussatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il parametro smussa gli angoli dell&apos;area, rendendo più uniforme il contorno della selezione/maschera.</translation>
    </message>
    <message>
        <source>Feather_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfumatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il parametro ammorbidisce la transizione tra la selezione/l&apos;oggetto e lo sfondo circostante creando un&apos;area semitrasparente.</translation>
    </message>
    <message>
        <source>Contrast_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contrasto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il parametro rende più netti i bordi della selezione/dell&apos;oggetto.</translation>
    </message>
    <message>
        <source>Shift_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sposta&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il parametro riduce o allarga la selezione/l&apos;oggetto all&apos;interno dell&apos;area di transizione, cambiando la trasparenza dei pixel semitrasparenti.</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Recupero bordi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il parametro sostituisce i colori dei pixel semitrasparenti sui bordi del frammento con quelli dei pixel opachi vicini.</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desaturazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il parametro (solo per &lt;b&gt;Scontorno&lt;/b&gt;) riduce la saturazione dei pixel semitrasparenti sui bordi dell&apos;oggetto estratto.</translation>
    </message>
    <message>
        <source>ResetAll_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ripristina&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Tutte le modifiche fatte in questa modalità vengono annullate e i parametri tornano ai valori predefiniti.</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Regola:</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Scontorno</translation>
    </message>
    <message>
        <source>Stroke Visibility</source>
        <translation>Mostra selezione</translation>
    </message>
    <message>
        <source>Edge Radius</source>
        <translation>Raggio</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Recupero bordi</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selezione</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>Visualizzazione:</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>Durezza</translation>
    </message>
    <message>
        <source>Threshold / Transition</source>
        <translation>Soglia / Transizione</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smussatura</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Sfumatura</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrasto</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Sposta</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Desaturazione</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Traccia i tratti da escludere (rossi)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Traccia i tratti da includere (blu)</translation>
    </message>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>Pochi segni da escludere (rossi)</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>Pochi segni da includere (blu)</translation>
    </message>
    <message>
        <source>The included(blue) and excluded(red) marks lie on areas of the same colour, so they cannot be told apart. Please, mark areas whose colours differ, or mark closer to the edge between them</source>
        <translation>I segni da includere (blu) e da escludere (rossi) stanno su aree dello stesso colore e non si possono distinguere. Segna aree di colori diversi, oppure segna più vicino al bordo tra esse</translation>
    </message>
    <message>
        <source>The foreground layer or its mask is missing</source>
        <translation>Manca il livello in primo piano o la sua maschera</translation>
    </message>
    <message>
        <source>Image not preprocessed</source>
        <translation>Immagine non preelaborata</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Traccia i tratti da escludere (rossi)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Traccia i tratti da includere (blu)</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>Brush size</source>
        <translation>Dimensione pennello</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Durezza pennello</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Ripristina predefiniti</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dimensione pennello&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il diametro del pennello in pixel dell&apos;immagine. Trascina il cursore o digita un valore; il contorno sull&apos;immagine mostra la dimensione allo zoom attuale.</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Durezza pennello&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanta parte del pennello dipinge a piena intensità: al 100% l&apos;intero disco, con valori più bassi il bordo sfuma verso l&apos;esterno.</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ripristina predefiniti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Riporta i parametri dello strumento ai valori iniziali.</translation>
    </message>
    <message>
        <source>STROKE_ERASE_MODE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modalità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quali segni rimuove la gomma tratti: tutti, oppure solo quelli rossi (da eliminare), verdi (transizione) o blu (da mantenere).</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Stroke erase tool</comment>
        <translation>Modalità:</translation>
    </message>
    <message>
        <source>Erase All</source>
        <comment>Stroke erase tool</comment>
        <translation>Cancella tutto</translation>
    </message>
    <message>
        <source>Erase red only</source>
        <comment>Stroke erase tool</comment>
        <translation>Solo rossi</translation>
    </message>
    <message>
        <source>Erase green only</source>
        <comment>Stroke erase tool</comment>
        <translation>Solo verdi</translation>
    </message>
    <message>
        <source>Erase blue only</source>
        <comment>Stroke erase tool</comment>
        <translation>Solo blu</translation>
    </message>
    <message>
        <source>DesaturBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto ogni passata del pennello porta i colori verso il grigio. Al 100% i pixel coperti perdono del tutto il colore.</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>Sfocatura</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfocatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il raggio della sfocatura che il pennello applica al bordo della maschera, in pixel.</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Campionamento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se attivo, il pennello cancella solo dove il colore somiglia a quello sotto il punto in cui è iniziato il tratto; &lt;b&gt;Tolleranza&lt;/b&gt; stabilisce quanto deve essere simile.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Tolleranza</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Colori da mantenere</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>Colori da eliminare</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilità mantieni/elimina&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I pixel più vicini a un colore da eliminare del valore di sinistra diventano trasparenti; quelli più lontani del valore di destra conservano l&apos;opacità; nel mezzo l&apos;opacità varia gradualmente.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Sensibilità</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aumenta o riduce l&apos;opacità parziale che il pennello calcola tra colori da mantenere e da eliminare.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Pulisci</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pulisci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pennello solo rimuove: i pixel simili a un colore da eliminare diventano più trasparenti, nulla diventa più opaco.</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Calcola</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Calcola&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pennello calcola l&apos;opacità da entrambi gli elenchi, aumentandola o riducendola.</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Ripara</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ripara&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pennello solo ripristina: i pixel simili a un colore da mantenere diventano più opachi, nulla diventa più trasparente.</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>Regolazione fine</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Regolazione fine&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Come la distanza dai colori da mantenere e da eliminare si traduce in opacità.</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>Recupero primo piano</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Recupero primo piano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Corregge il colore dei pixel parzialmente trasparenti, eliminando la dominante dello sfondo. Disponibile in modalità Calcola.</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto vengono corretti i colori dei pixel parzialmente trasparenti.</translation>
    </message>
    <message>
        <source>Use Lab</source>
        <translation>Usa Lab</translation>
    </message>
    <message>
        <source>COMPLEX_UseLab_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Usa Lab&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Confronta i colori nello spazio colore Lab, più vicino al modo in cui l&apos;occhio percepisce le differenze, invece che in RGB.</translation>
    </message>
    <message>
        <source>Use Weights</source>
        <translation>Usa pesi</translation>
    </message>
    <message>
        <source>COMPLEX_UseWeights_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Usa pesi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Assegna ai colori da mantenere le priorità impostate nell&apos;elenco.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sostituisci</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Sottrai</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sostituisci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il tratto crea una nuova selezione al posto di quella attuale.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aggiungi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il tratto aggiunge alla selezione attuale.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sottrai&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il tratto toglie dalla selezione attuale.</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolleranza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto un colore può differire da quello sotto il pennello per entrare comunque nella selezione. A 0 il pennello seleziona solo ciò che copre.</translation>
    </message>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Comandi selezione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Apre i comandi per la selezione attuale: cancella la maschera dentro la selezione (Canc) o fuori (Ctrl+Canc), inverti la selezione (Ctrl+I) o deseleziona (Ctrl+D).</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>ChromaKey</source>
        <translation>Chroma key</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Selezione rettangolare</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Selezione ellittica</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Selezione a mano libera</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Selezione poligonale</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Migliora bordi</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Strumento Mano</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Strumento Zoom</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>Sposta selezione</translation>
    </message>
    <message>
        <source>Process Velistrom</source>
        <translation>Elaborazione Velistrom</translation>
    </message>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selezione rettangolare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trascina per selezionare un rettangolo. Tieni premuto Maiusc per un quadrato, Alt per disegnare dal centro.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selezione ellittica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trascina per selezionare un&apos;ellisse. Tieni premuto Maiusc per un cerchio, Alt per disegnare dal centro.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selezione a mano libera&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trascina per disegnare a mano libera il contorno della selezione; rilasciando il pulsante si chiude.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selezione poligonale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic per posizionare i vertici di un poligono; fai doppio clic o clic sul primo vertice per chiuderlo.</translation>
    </message>
</context>
<context>
    <name>Velistrom</name>
    <message>
        <source>Velistrom preset</source>
        <translation>Preset di Velistrom</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>Carica preset da</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>Salva il preset attuale come</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Scelte rapide</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Fai doppio clic per cambiare una scelta rapida</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinite</translation>
    </message>
</context>
</TS>
