<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Opzioni correzione colore automatica</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algoritmi</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Migliora contrasto monocromatico</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Migliora contrasto per canale</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Colori di destinazione e ritaglio</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Ritaglio ombre</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Ritaglio luci</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Salva come predefiniti</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Ripristina predefiniti</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Viraggio</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrasto</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Curves</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canale</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Modalità spline</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Modalità matita</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smussa</translation>
    </message>
    <message>
        <source>Sample in image to set black point</source>
        <translation>Campiona nell&apos;immagine per impostare il punto del nero</translation>
    </message>
    <message>
        <source>Sample in image to set gray point</source>
        <translation>Campiona nell&apos;immagine per impostare il punto del grigio</translation>
    </message>
    <message>
        <source>Sample in image to set white point</source>
        <translation>Campiona nell&apos;immagine per impostare il punto del bianco</translation>
    </message>
    <message>
        <source>Sample in image to add curve point</source>
        <translation>Campiona nell&apos;immagine per aggiungere un punto alla curva</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opzioni...</translation>
    </message>
</context>
<context>
    <name>Adj_ExposureUIClass</name>
    <message>
        <source>Exposure</source>
        <translation>Esposizione</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Scostamento</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Gamma</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>HueColorize</source>
        <translation>Tonalità</translation>
    </message>
    <message>
        <source>SaturationColorize</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>LighnessColorize</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Tonalità</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Colora</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Tutti</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Rossi</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Gialli</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdi</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Blu</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magenta</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturationUIClass</name>
    <message>
        <source>Colorize</source>
        <translation>Colora</translation>
    </message>
</context>
<context>
    <name>Adj_LUTedit_UIClass</name>
    <message>
        <source>LUT Editor</source>
        <translation>Editor LUT</translation>
    </message>
    <message>
        <source>1D LUT</source>
        <translation>LUT 1D</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>LUT 3D</translation>
    </message>
    <message>
        <source>Text data</source>
        <translation>Dati di testo</translation>
    </message>
    <message>
        <source>Luminance correction of current node</source>
        <translation>Correzione di luminanza del nodo attuale</translation>
    </message>
    <message>
        <source>0,0</source>
        <translation>0,0</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Commenti</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>Creato da</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Nome file:</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titolo</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>Tutti i canali</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canale</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Cancella</translation>
    </message>
    <message>
        <source>Clear state by setting linear data</source>
        <translation>Azzera lo stato impostando dati lineari</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Restore of initial state</source>
        <translation>Ripristina lo stato iniziale</translation>
    </message>
    <message>
        <source>Color Model</source>
        <translation>Modello di colore</translation>
    </message>
    <message>
        <source>Node Grid Size</source>
        <translation>Dimensione griglia nodi</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleziona</translation>
    </message>
    <message>
        <source>Deselect all grid nodes</source>
        <translation>Deseleziona tutti i nodi della griglia</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>Select all grid nodes</source>
        <translation>Seleziona tutti i nodi della griglia</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Metodo</translation>
    </message>
    <message>
        <source>Interpolation method</source>
        <translation>Metodo di interpolazione</translation>
    </message>
    <message>
        <source>Trilinear</source>
        <translation>Trilineare</translation>
    </message>
    <message>
        <source>Tetrahedral</source>
        <translation>Tetraedrico</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Livello</translation>
    </message>
    <message>
        <source>0x0</source>
        <translation>0x0</translation>
    </message>
    <message>
        <source>Sizes</source>
        <translation>Dimensioni</translation>
    </message>
    <message>
        <source>Write to file</source>
        <translation>Scrivi su file</translation>
    </message>
    <message>
        <source>Make Hald Image and write to file</source>
        <translation>Crea immagine Hald e scrivi su file</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualità</translation>
    </message>
    <message>
        <source>1D:</source>
        <translation>1D:</translation>
    </message>
    <message>
        <source>Curve table size</source>
        <translation>Dimensione tabella curva</translation>
    </message>
    <message>
        <source>3D:</source>
        <translation>3D:</translation>
    </message>
    <message>
        <source>Cube dimension</source>
        <translation>Dimensione del cubo</translation>
    </message>
    <message>
        <source>RGB (0,0,0)</source>
        <translation>RGB (0,0,0)</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Originale</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>Esporta LUT</translation>
    </message>
    <message>
        <source>Export LUT to specified file</source>
        <translation>Esporta la LUT nel file indicato</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Exit without saving</source>
        <translation>Esci senza salvare</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Exit with saving to preset</source>
        <translation>Esci salvando nel preset</translation>
    </message>
    <message>
        <source>No data to save</source>
        <translation>Nessun dato da salvare</translation>
    </message>
    <message>
        <source>Preset name not specified</source>
        <translation>Nome del preset non indicato</translation>
    </message>
    <message>
        <source>File name not specified</source>
        <translation>Nome del file non indicato</translation>
    </message>
    <message>
        <source>Invalid preset name</source>
        <translation>Nome del preset non valido</translation>
    </message>
    <message>
        <source>Overwrite preset?</source>
        <translation>Sovrascrivere il preset?</translation>
    </message>
    <message>
        <source>Error during saving of file</source>
        <translation>Errore durante il salvataggio del file</translation>
    </message>
    <message>
        <source>Save to Hald image</source>
        <translation>Salva in immagine Hald</translation>
    </message>
    <message>
        <source>Error: cube size is not the square of hald-level</source>
        <translation>Errore: la dimensione del cubo non è il quadrato del livello Hald</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Levels</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Livelli di input</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canale</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Livelli di output</translation>
    </message>
    <message>
        <source>Sample in image to set white point</source>
        <translation>Campiona nell&apos;immagine per impostare il punto del bianco</translation>
    </message>
    <message>
        <source>Sample in image to set gray point</source>
        <translation>Campiona nell&apos;immagine per impostare il punto del grigio</translation>
    </message>
    <message>
        <source>Sample in image to set black point</source>
        <translation>Campiona nell&apos;immagine per impostare il punto del nero</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opzioni...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Posterize</source>
        <translation>Posterizza</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Livelli</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Soglia</translation>
    </message>
</context>
<context>
    <name>Adj_VibranceSaturationUIClass</name>
    <message>
        <source>Vibrance</source>
        <translation>Vividezza</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
</context>
<context>
    <name>Adjustment_LUT3D</name>
    <message>
        <source>3D LUTs</source>
        <translation>LUT 3D</translation>
    </message>
    <message>
        <source>Hald images</source>
        <translation>Immagini Hald</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>HueSaturation</source>
        <translation>Tonalità/saturazione</translation>
    </message>
    <message>
        <source>ColorBalance</source>
        <translation>Bilanciamento colore</translation>
    </message>
    <message>
        <source>PhotoFilter</source>
        <translation>Filtro fotografico</translation>
    </message>
    <message>
        <source>GradientMapSolid</source>
        <translation>Mappa gradiente</translation>
    </message>
    <message>
        <source>GradientMapNoise</source>
        <translation>Mappa gradiente disturbo</translation>
    </message>
    <message>
        <source>SelectiveColor</source>
        <translation>Correzione colore selettiva</translation>
    </message>
    <message>
        <source>Levels_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Livelli&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imposta il punto del nero, il punto del bianco e la gamma dei mezzitoni dell&apos;immagine o di un canale, con un intervallo di uscita sotto.</translation>
    </message>
    <message>
        <source>Curves_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Curve&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rimappa i toni tramite una curva fino a sedici punti, per il composito o per ciascun canale.</translation>
    </message>
    <message>
        <source>Brightness/Contrast_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luminosità/contrasto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rende l&apos;immagine più chiara o più scura e ne allarga o raccoglie i toni intorno al centro.</translation>
    </message>
    <message>
        <source>Vibrance/Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vividezza/saturazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La vividezza aumenta la saturazione dei colori spenti più di quella dei colori intensi; la saturazione cambia tutti i colori allo stesso modo.</translation>
    </message>
    <message>
        <source>HueSaturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tonalità/saturazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sposta la tonalità e cambia saturazione e luminosità di tutti i colori o di una gamma di colori, oppure colora l&apos;immagine.</translation>
    </message>
    <message>
        <source>ColorBalance_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bilanciamento colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sposta i colori di ombre, mezzitoni e luci verso ciano o rosso, magenta o verde, giallo o blu.</translation>
    </message>
    <message>
        <source>Invert_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Inverti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sostituisce ogni valore di canale con il suo opposto, come in un negativo fotografico.</translation>
    </message>
    <message>
        <source>Threshold_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Soglia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trasforma l&apos;immagine in bianco e nero puri: i pixel più chiari del livello di soglia diventano bianchi, gli altri neri.</translation>
    </message>
    <message>
        <source>Posterize_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Posterizza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Riduce ogni canale al numero indicato di livelli tonali.</translation>
    </message>
    <message>
        <source>Black&amp;&amp;White_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bianco e nero&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Converte l&apos;immagine in grigio con un peso proprio per rossi, gialli, verdi, ciano, blu e magenta, con viraggio facoltativo.</translation>
    </message>
    <message>
        <source>PhotoFilter_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Filtro fotografico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Applica all&apos;immagine un filtro colorato, come un filtro davanti all&apos;obiettivo, mantenendo facoltativamente la luminosità.</translation>
    </message>
    <message>
        <source>GradientMapSolid_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mappa gradiente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Associa la luminosità dell&apos;immagine ai colori di un gradiente.</translation>
    </message>
    <message>
        <source>GradientMapNoise_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mappa gradiente disturbo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Associa la luminosità dell&apos;immagine a un gradiente casuale di colori entro gli intervalli scelti.</translation>
    </message>
    <message>
        <source>SelectiveColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Correzione colore selettiva&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cambia la quantità di ciano, magenta, giallo e nero in una gamma di colori senza toccare le altre.</translation>
    </message>
    <message>
        <source>3DLUT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;LUT 3D&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cerca ogni colore in una tabella colori tridimensionale caricata da un file .cube o .3dl.</translation>
    </message>
    <message>
        <source>Exposure_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esposizione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cambia l&apos;esposizione in stop, lo scostamento del nero e la gamma, come se l&apos;immagine fosse stata ripresa con più o meno luce.</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>Luminosità/contrasto</translation>
    </message>
    <message>
        <source>Vibrance/Saturation</source>
        <translation>Vividezza/saturazione</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverti</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Soglia</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizza</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Bianco e nero</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>LUT 3D</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Esposizione</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Cannot create folder</source>
        <translation>Impossibile creare la cartella</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Predefiniti</translation>
    </message>
</context>
<context>
    <name>ColorBalance</name>
    <message>
        <source>Cyan Red</source>
        <translation>Ciano - Rosso</translation>
    </message>
    <message>
        <source>Magenta Green</source>
        <translation>Magenta - Verde</translation>
    </message>
    <message>
        <source>Yellow Blue</source>
        <translation>Giallo - Blu</translation>
    </message>
    <message>
        <source>Green Magenta</source>
        <translation>Verde - Magenta</translation>
    </message>
    <message>
        <source>Blue Yellow</source>
        <translation>Blu - Giallo</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Midtones</source>
        <translation>Mezzitoni</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Luci</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Mantieni luminosità</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Componenti colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Modifica le componenti del colore scelto. Puoi spostare i cursori o inserire valori numerici nei campi. I modelli di colore disponibili sono Scala di grigi, RGB, CMYK e Lab. Fai clic destro per scegliere il modello di colore.</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Scegli colore</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic sul quadrato del colore per aprire la finestra Scegli colore.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Sovrapposizione colore</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Traccia</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Sfocatura</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Sposta</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic sul quadrato del colore per aprire la finestra Scegli colore.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modalità di fusione</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canali</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Fondi se</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Questo livello</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Livello sottostante</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Passante</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Passante&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Questa modalità si può scegliere per un gruppo di livelli. Se nell&apos;elenco delle modalità di fusione si sceglie &lt;b&gt;Passante&lt;/b&gt;, i livelli del gruppo interagiscono tra loro e con i livelli sottostanti nel modo consueto, come se non fossero raggruppati.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Normale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il livello attivo e quello inferiore non interagiscono: tutti i pixel del livello superiore sono mostrati come di consueto. In questa modalità la fusione si ottiene solo regolando l&apos;opacità.</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolvi</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dissolvi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agisce quando l&apos;opacità è inferiore al 100%. Riducendo l&apos;opacità si nascondono a caso pixel del livello superiore e al loro posto compaiono quelli del livello inferiore.</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Scurisci</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Scurisci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità il livello superiore appare più scuro di quello inferiore. I pixel scuri del livello superiore restano invariati, il bianco diventa trasparente.</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Moltiplica</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Moltiplica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il livello superiore scurisce quello inferiore. I colori si combinano in modo da diventare più densi. L&apos;immagine si scurisce. Il bianco diventa trasparente.</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Brucia colore</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Brucia colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità il contrasto aumenta fondendo i pixel più scuri del livello inferiore con il colore del livello superiore. I pixel bianchi del livello diventano trasparenti. Le ombre sono più intense che in Moltiplica.</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>Brucia lineare</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Brucia lineare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Funziona come &lt;b&gt;Brucia colore&lt;/b&gt; con un effetto più morbido.</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>Colore più scuro</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore più scuro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Confronta i pixel dei livelli superiore e inferiore e mostra quelli più scuri.</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Schiarisci</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Schiarisci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità le aree più chiare del livello superiore sostituiscono quelle più scure del livello inferiore. I pixel chiari del livello superiore restano invariati, quelli neri diventano trasparenti.</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Scolora</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Scolora&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il livello superiore schiarisce quello inferiore in base alla sua luminosità. Il nero del livello superiore diventa trasparente.</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Colore scherma</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore scherma&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità l&apos;immagine del livello inferiore viene schiarita riducendo il contrasto in base al colore del livello superiore. Il nero del livello superiore diventa trasparente. L&apos;effetto sulle aree chiare è ancora più forte che in Scolora.</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Scherma lineare</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Scherma lineare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Funziona come Colore scherma con un effetto minore.</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>Colore più chiaro</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore più chiaro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Confronta i pixel dei livelli superiore e inferiore e mostra quelli più chiari.</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Sovrapponi</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sovrapponi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Questa modalità combina gli effetti di Moltiplica e Scolora, fondendo il livello superiore con quello inferiore. Il risultato dipende dalla luminosità dei pixel dei livelli: se i pixel del livello inferiore sono più scuri di quelli del superiore, l&apos;immagine si scurisce (Moltiplica); se sono più chiari, si schiarisce (Scolora).</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luce soffusa</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luce soffusa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;immagine viene schiarita in base alla luminosità del livello superiore. Se i pixel del livello superiore sono più chiari del grigio neutro (50%), l&apos;immagine si schiarisce; se sono più scuri, il livello inferiore si scurisce. Se il livello superiore è grigio neutro (esattamente 50%), non c&apos;è alcun effetto.</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luce intensa</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luce intensa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Come nella modalità precedente, l&apos;immagine si scurisce (Moltiplica) dove i pixel del livello superiore sono più scuri del grigio neutro e si schiarisce (Scolora) dove sono più chiari. Il contrasto dei colori è maggiore che in Luce soffusa. Se il livello superiore è grigio neutro (esattamente 50%), non c&apos;è alcun effetto.</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>Luce lineare</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luce lineare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se il colore del pixel del livello superiore è più chiaro del grigio al 50%, l&apos;immagine si schiarisce per l&apos;aumento della luminosità. Se è più scuro del grigio al 50%, l&apos;immagine si scurisce per la riduzione della luminosità. Se il livello superiore è grigio al 50%, non c&apos;è alcun effetto.</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>Luce vivida</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luce vivida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se il colore del pixel del livello superiore è più scuro del grigio al 50%, l&apos;immagine si scurisce per l&apos;aumento del contrasto. Se è più chiaro del grigio al 50%, l&apos;immagine si schiarisce per la riduzione del contrasto. Se il livello superiore è grigio al 50%, non c&apos;è alcun effetto.</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>Luce puntiforme</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luce puntiforme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se il colore del pixel del livello superiore è più chiaro del grigio al 50%, i pixel più scuri del livello inferiore vengono sostituiti e quelli più chiari restano invariati. Se è più scuro del grigio al 50%, vengono sostituiti i pixel più chiari del livello inferiore e quelli più scuri restano invariati. La modalità si presta a effetti speciali.</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>Miscela dura</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miscela dura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il colore del pixel risultante si ottiene sommando i valori di colore dei pixel. Se la somma di un canale è 255 o più, riceve il valore 255, altrimenti 0. Per tutti i pixel fusi, quindi, i valori di rosso, verde e blu sono 0 o 255. I colori vengono sostituiti da rosso, verde, blu, ciano, magenta, giallo, bianco o nero puri, con un effetto di posterizzazione.</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenza</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Differenza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Questa modalità mostra la differenza tonale tra il contenuto di due livelli. I colori vengono invertiti in base alla luminosità dei pixel dei livelli superiore e inferiore. Se il livello superiore è bianco, i colori del livello inferiore vengono invertiti; se è nero, non cambia nulla.</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Esclusione</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esclusione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Come nella modalità precedente, l&apos;inversione del colore dipende dalla luminosità dei pixel dei livelli superiore e inferiore. I pixel di colori intermedi appaiono grigi e il contrasto si riduce. La fusione con il bianco inverte i colori del livello inferiore; quella con il nero non ha effetto.</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Sottrai</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sottrai&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità il colore finale del pixel è dato dalla differenza tra i valori di colore dei pixel dei livelli. Se il risultato della sottrazione è negativo, il pixel diventa nero.</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividi</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dividi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il colore risultante si ottiene dividendo i valori di colore dei pixel inferiori per quelli dei pixel superiori. Applicando a un&apos;immagine la sua copia, diventa completamente bianca.</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Tonalità</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tonalità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità i pixel risultanti prendono luminosità e saturazione dal livello inferiore e la tonalità dal livello superiore.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Saturazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità i pixel risultanti prendono luminosità e tonalità dal livello inferiore e la saturazione dal livello superiore.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità i pixel risultanti mantengono la luminosità del livello inferiore e prendono tonalità e saturazione dai pixel del livello superiore. Questa modalità si presta al viraggio delle immagini.</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luminosità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità i pixel risultanti prendono tonalità e saturazione dal livello inferiore e la luminosità dal livello superiore.</translation>
    </message>
    <message>
        <source>Linear Height</source>
        <translation>Altezza lineare</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>LinearHeight_HINT</source>
        <translation>In questo programma il livello si fonde come in modalità Normale.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <translation>In questo programma il livello si fonde come in modalità Normale.</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Apri immagine</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Apri immagine&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre un&apos;immagine da elaborare. Un clic destro sul pulsante mostra l&apos;elenco dei file recenti.&lt;br&gt;Puoi anche trascinare l&apos;immagine nell&apos;area di lavoro del programma.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Salva immagine con nome</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Salva immagine con nome&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Salva con nome&lt;/b&gt; per salvare l&apos;immagine elaborata.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stampa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Stampa&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I file della guida vengono copiati sul computer durante l&apos;installazione del programma.&lt;br&gt;Premi questo pulsante per aprire la guida del programma. Il tasto di scelta rapida è &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Informazioni sul programma</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Informazioni sul programma&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Informazioni sul programma&lt;/b&gt;: nome e versione del programma, licenza e modi per contattare gli sviluppatori.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Applica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante applica il risultato all&apos;immagine e chiude il plugin.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preferenze&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Preferenze&lt;/b&gt; per modificare le opzioni del programma.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Avvia</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Avvia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante avvia l&apos;elaborazione dell&apos;immagine con le impostazioni correnti. &lt;br&gt;Se cambi altri parametri, devi premere di nuovo il pulsante per elaborare l&apos;immagine con le nuove impostazioni.</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Annulla&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic sul pulsante per chiudere il plugin senza salvare le modifiche.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Annulla&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Usa il pulsante per annullare l&apos;ultima operazione. Puoi annullare più operazioni di seguito.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ripeti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Usa il pulsante per ripristinare l&apos;ultima operazione annullata. Puoi ripristinare più operazioni di seguito.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Elaborazione in serie</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elaborazione in serie&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Elaborazione in serie&lt;/b&gt; per elaborare automaticamente una serie di immagini.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Condividi</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Condividi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante permette di pubblicare le immagini dal programma sui social network.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Sfondo</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Livello %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copia</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Gruppo %1</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Punto di controllo %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Selezione %1</translation>
    </message>
    <message>
        <source>Work Path</source>
        <translation>Tracciato di lavoro</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Spazio colore non compatibile</translation>
    </message>
    <message>
        <source>Empty LUT</source>
        <translation>LUT vuota</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>Importa LUT</translation>
    </message>
    <message>
        <source>3D LUT &quot;%1&quot;
already exist, override ?</source>
        <translation>La LUT 3D &quot;%1&quot;
esiste già, sovrascriverla?</translation>
    </message>
    <message>
        <source>Error copy the LUT file to:
&quot;%1&quot;</source>
        <translation>Errore nella copia del file LUT in:
&quot;%1&quot;</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>Esporta LUT</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizzato</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>Il file di preset è destinato a un altro effetto</translation>
    </message>
    <message>
        <source>Preset already exist</source>
        <translation>Il preset esiste già</translation>
    </message>
    <message>
        <source>Error parsing file, line: %1</source>
        <translation>Errore di analisi del file, riga: %1</translation>
    </message>
    <message>
        <source>Error parsing file</source>
        <translation>Errore di analisi del file</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Ombra esterna</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic sul quadrato del colore per aprire la finestra Scegli colore.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Estensione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Layer Knocks Out</source>
        <translation>Il livello fora l&apos;ombra</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>BaseEmboss</source>
        <translation>Rilievo</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Smusso</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Cornice</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic sul quadrato del colore per aprire la finestra Scegli colore.</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Smusso e rilievo</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacità ombra</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacità luce</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Ammorbidisci</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitudine</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profondità</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Bordo</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Interrompi</translation>
    </message>
</context>
<context>
    <name>Exposure</name>
    <message>
        <source>Exposure</source>
        <translation>Esposizione</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Bad File Format</source>
        <translation>Formato file non valido</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Impossibile aprire il file</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Annullato dall&apos;utente</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Eccezione sconosciuta</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Tipi di immagine</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tutti i file (*)</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Seleziona il file da aprire</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Seleziona uno o più file da aprire</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Salva con nome</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Paths</source>
        <comment>Attention</comment>
        <translation>Tracciati</translation>
    </message>
    <message>
        <source>Selections</source>
        <comment>Attention</comment>
        <translation>Selezioni</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Spazio colore</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Profondità di bit</translation>
    </message>
    <message>
        <source>Ilvex Info</source>
        <comment>Attention</comment>
        <translation>Info Ilvex</translation>
    </message>
    <message>
        <source>Lost data</source>
        <comment>Attention</comment>
        <translation>Dati persi</translation>
    </message>
    <message>
        <source>Writing to a file with the extension &apos;%1&apos; will lose the: %2,
Change the format to &apos;%3&apos;</source>
        <comment>Attention</comment>
        <translation>Salvando in un file con estensione &apos;%1&apos; si perderanno: %2,
Cambiare il formato in &apos;%3&apos;</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>File danneggiato!</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Il file è sequenziale!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Errore di scrittura!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>La larghezza dell&apos;immagine è zero!</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Errore di lettura!</translation>
    </message>
    <message>
        <source>The drawing has nothing to draw!</source>
        <translation>Il disegno non contiene nulla da disegnare!</translation>
    </message>
    <message>
        <source>None of the drawing&apos;s pictures can be read!</source>
        <translation>Nessuna delle immagini del disegno è leggibile!</translation>
    </message>
    <message>
        <source>The drawing repeats its references too often!</source>
        <translation>Il disegno ripete i suoi riferimenti troppe volte!</translation>
    </message>
    <message>
        <source>The drawing nests too deep!</source>
        <translation>Il disegno è annidato troppo in profondità!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Lettura oltre la fine del file!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Dimensione del blocco non valida!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Errore di posizionamento!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Errore CRC!</translation>
    </message>
    <message>
        <source>Missing &apos;IHDR&apos; chunk!</source>
        <translation>Blocco &apos;IHDR&apos; mancante!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Blocco &apos;IDAT&apos; mancante!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Blocco &apos;IEND&apos; mancante!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>L&apos;altezza dell&apos;immagine è zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profondità di bit non valida!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Tipo di colore non valido!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Metodo di compressione sconosciuto!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Metodo di filtro sconosciuto!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Metodo di interlacciamento sconosciuto!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Dimensione della tavolozza non valida!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Metodo di compressione del profilo sconosciuto!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Errore di lettura</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Impossibile creare PsdFileStruct!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Spazio colore non supportato!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profondità di bit non supportata!</translation>
    </message>
    <message>
        <source>Unsupported encoding: %1</source>
        <translation>Codifica non supportata: %1</translation>
    </message>
    <message>
        <source>Missing &apos;svg&apos; section!</source>
        <translation>Sezione &apos;svg&apos; mancante!</translation>
    </message>
    <message>
        <source>Floating point predictor</source>
        <translation>Predittore a virgola mobile</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compressione non supportata: %1</translation>
    </message>
    <message>
        <source>Unsupported bit depth: %1</source>
        <translation>Profondità di bit non supportata: %1</translation>
    </message>
    <message>
        <source>Windows Bitmap (*.bmp)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Bitmap di Windows (*.bmp)</translation>
    </message>
    <message>
        <source>High Dynamic Range Image File (*.hdr)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Immagine ad alta gamma dinamica (*.hdr)</translation>
    </message>
    <message>
        <source>Joint Photographic Experts Group (*.jpg *.jpeg)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Joint Photographic Experts Group (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>ILVEX Document (*.ilvex)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Documento ILVEX (*.ilvex)</translation>
    </message>
    <message>
        <source>Open Document Image (*.odi)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Immagine Open Document (*.odi)</translation>
    </message>
    <message>
        <source>Portable Document Format (*.pdf)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Portable Document Format (*.pdf)</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Portable Network Graphics (*.png)</translation>
    </message>
    <message>
        <source>Photoshop Format (*.psd)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Formato Photoshop (*.psd)</translation>
    </message>
    <message>
        <source>Large Document Photoshop Format (*.psb)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Formato Photoshop per documenti grandi (*.psb)</translation>
    </message>
    <message>
        <source>RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Immagini RAW (*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)</translation>
    </message>
    <message>
        <source>Scalable Vector Graphics (*.svg)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Scalable Vector Graphics (*.svg)</translation>
    </message>
    <message>
        <source>Truevision Graphics Adapter (*.tga)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Truevision Graphics Adapter (*.tga)</translation>
    </message>
    <message>
        <source>Tagged Image File Format (*.tif *.tiff)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Tagged Image File Format (*.tif *.tiff)</translation>
    </message>
    <message>
        <source>Web Picture (*.webp)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Immagine WebP (*.webp)</translation>
    </message>
    <message>
        <source>The image is too wide for run-length scanlines!</source>
        <translation>L&apos;immagine è troppo larga per le righe di scansione RLE!</translation>
    </message>
    <message>
        <source>Old-style JPEG whose scan runs on across strips is not supported!</source>
        <translation>JPEG vecchio stile con la scansione che prosegue da una striscia all’altra non supportato!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>L&apos;immagine è troppo grande!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Impossibile creare JpegFileStruct!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Tag TIFF non valido!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Impossibile creare TiffFileStruct!</translation>
    </message>
</context>
<context>
    <name>Gradient</name>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Do you want to delete %1?</source>
        <translation>Eliminare %1?</translation>
    </message>
    <message>
        <source>Reverse Gradient</source>
        <translation>Inverti gradiente</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>Nuovo gradiente</translation>
    </message>
    <message>
        <source>Gradients Library Files</source>
        <translation>File di libreria gradienti</translation>
    </message>
    <message>
        <source>Import Gradients Library</source>
        <translation>Importa libreria gradienti</translation>
    </message>
    <message>
        <source>Export Gradients Library</source>
        <translation>Esporta libreria gradienti</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
</context>
<context>
    <name>GradientLibrary</name>
    <message>
        <source>Form</source>
        <translation>Forma</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>Nuovo gradiente</translation>
    </message>
    <message>
        <source>Delete Gradient</source>
        <translation>Elimina gradiente</translation>
    </message>
    <message>
        <source>Import Library</source>
        <translation>Importa libreria</translation>
    </message>
    <message>
        <source>Export Library</source>
        <translation>Esporta libreria</translation>
    </message>
    <message>
        <source>Gradients Library</source>
        <translation>Libreria gradienti</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>Impossibile leggere il file %1:
%2.</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>Impossibile scrivere il file %1:
%2.</translation>
    </message>
</context>
<context>
    <name>GradientMapNoise</name>
    <message>
        <source>Color model</source>
        <translation>Modello di colore</translation>
    </message>
    <message>
        <source>Channel1</source>
        <translation>Canale 1</translation>
    </message>
    <message>
        <source>Channel2</source>
        <translation>Canale 2</translation>
    </message>
    <message>
        <source>Channel3</source>
        <translation>Canale 3</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Ruvidità</translation>
    </message>
    <message>
        <source>Random Seed</source>
        <translation>Seme casuale</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>Add transparency</source>
        <translation>Aggiungi trasparenza</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>HSB</source>
        <translation>HSB</translation>
    </message>
    <message>
        <source>LAB</source>
        <translation>Lab</translation>
    </message>
    <message>
        <source>R:</source>
        <translation>R:</translation>
    </message>
    <message>
        <source>G:</source>
        <translation>G:</translation>
    </message>
    <message>
        <source>B:</source>
        <translation>B:</translation>
    </message>
    <message>
        <source>H:</source>
        <translation>H:</translation>
    </message>
    <message>
        <source>S:</source>
        <translation>S:</translation>
    </message>
    <message>
        <source>L:</source>
        <translation>L:</translation>
    </message>
    <message>
        <source>A:</source>
        <translation>A:</translation>
    </message>
</context>
<context>
    <name>GradientMapSolid</name>
    <message>
        <source>Smoothness</source>
        <translation>Uniformità</translation>
    </message>
    <message>
        <source>Use alpha gradient</source>
        <translation>Usa gradiente alfa</translation>
    </message>
</context>
<context>
    <name>Guidelines</name>
    <message>
        <source>Guidelines is locked</source>
        <translation>Le guide sono bloccate</translation>
    </message>
</context>
<context>
    <name>GuidelinesUIClass</name>
    <message>
        <source>GuidelinesUI</source>
        <translation>GuidelinesUI</translation>
    </message>
    <message>
        <source>Guidelines</source>
        <translation>Guide</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HistoryComponent_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Storia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pannello Storia mostra l&apos;elenco di tutte le modifiche apportate a un file. Facendo clic su una voce dell&apos;elenco puoi riportare il file a uno stato precedente.</translation>
    </message>
    <message>
        <source>HistoryComponent_Thumbnail_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Immagine originale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La miniatura dell&apos;immagine originale. Accanto alla miniatura trovi le informazioni sul file: nome, dimensioni (in pixel), metodo colore, profilo, data e ora di creazione.</translation>
    </message>
    <message>
        <source>HistoryComponent_InfoLabel_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Info file&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Informazioni sul file: nome, dimensioni (in pixel), metodo colore, profilo e data di creazione.</translation>
    </message>
    <message>
        <source>HistoryComponent_Tree_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Storia delle modifiche&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La storia delle modifiche è lineare: se torni a uno stato intermedio ed esegui un&apos;azione, tutte le azioni successive nell&apos;elenco vengono rimosse definitivamente, tranne i punti di controllo (che vengono spostati in cima all&apos;elenco). Scegliendo &lt;b&gt;Apri&lt;/b&gt; nell&apos;elenco, il file torna allo stato iniziale.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnFlipState_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Annulla/ripeti stato&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante passa da uno all&apos;altro di due stati dell&apos;elenco.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnEndGroup_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esci dalla modalità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante esce dalla modalità di modifica attuale e ne applica tutte le modifiche.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnNewDoc_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nuova immagine dallo stato attuale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il comando crea un nuovo documento con le impostazioni del punto di elaborazione attuale.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnCheckpoint_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Punto di controllo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il punto di controllo conserva lo stato attuale dell&apos;immagine senza salvare la storia delle modifiche. Per rinominarlo, fai doppio clic sul suo nome, digita un nuovo nome e premi &lt;b&gt;Invio&lt;/b&gt; su Windows, &lt;b&gt;A capo&lt;/b&gt; su Mac.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnDelete_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elimina stati&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Facendo clic su questo pulsante, tutti gli stati sotto quello selezionato vengono rimossi e tutti i punti di controllo vengono portati in cima all&apos;elenco. Se il pulsante viene premuto con un punto di controllo selezionato, il punto di controllo viene eliminato.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnCollapse_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Comprimi gruppo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante unisce tutte le modifiche in un solo stato, eliminando la storia dei singoli elementi. Dopo averlo premuto, i singoli elementi del gruppo non si possono più modificare.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Nuovo documento dallo stato attuale</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Crea punto di controllo</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Elimina stati</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Comprimi gruppo</translation>
    </message>
    <message>
        <source>New Document</source>
        <translation>Nuovo documento</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Crea punto di controllo</translation>
    </message>
    <message>
        <source>Source for HistoryBrush</source>
        <translation>Origine per il pennello storia</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Comprimi gruppo</translation>
    </message>
</context>
<context>
    <name>Ilvex::DataView::Navigator</name>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigatore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;intera immagine in miniatura; il riquadro indica la parte mostrata dalla finestra dell&apos;immagine. Fai clic o trascina al suo interno per spostare la vista; digita una scala o sceglila nel campo, oppure trascina il cursore, per lo zoom.</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>Adatta</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigatore</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Riduci scala</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Aumenta scala</translation>
    </message>
</context>
<context>
    <name>IlvexAngleParamClass</name>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
</context>
<context>
    <name>IlvexDualParamClass</name>
    <message>
        <source>IlvexDualParam</source>
        <translation>IlvexDualParam</translation>
    </message>
    <message>
        <source>Text1</source>
        <translation>Testo1</translation>
    </message>
    <message>
        <source>Text2</source>
        <translation>Testo2</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic sul campione di colore per impostare il colore del bagliore nella finestra di scelta del colore.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Bagliore interno</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Riduzione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervallo</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic sul quadrato del colore per aprire la finestra Scegli colore.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Ombra interna</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Riduzione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
</context>
<context>
    <name>LUT</name>
    <message>
        <source>Choose 3DLUT file</source>
        <translation>Scegli un file LUT 3D</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>Vai alla home page di %1</translation>
    </message>
    <message>
        <source>About ILVEX</source>
        <translation>Informazioni su ILVEX</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versione</translation>
    </message>
    <message>
        <source>No help is installed. The help files are looked for in %1.</source>
        <translation>Nessuna guida è installata. I file della guida vengono cercati in %1.</translation>
    </message>
    <message>
        <source>The help %1 is installed, but no program could open it.</source>
        <translation>La guida %1 è installata, ma nessun programma è riuscito ad aprirla.</translation>
    </message>
    <message>
        <source>The online tutorial %1 could not be opened in a web browser.</source>
        <translation>Non è stato possibile aprire il tutorial online %1 in un browser web.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>pixel</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>pollici</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>points</source>
        <translation>punti</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>pica</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>percentuale</translation>
    </message>
    <message>
        <source>px</source>
        <comment>Short</comment>
        <translation>px</translation>
    </message>
    <message>
        <source>in</source>
        <comment>Short</comment>
        <translation>poll</translation>
    </message>
    <message>
        <source>mm</source>
        <comment>Short</comment>
        <translation>mm</translation>
    </message>
    <message>
        <source>cm</source>
        <comment>Short</comment>
        <translation>cm</translation>
    </message>
    <message>
        <source>pt</source>
        <comment>Short</comment>
        <translation>pt</translation>
    </message>
    <message>
        <source>pc</source>
        <comment>Short</comment>
        <translation>pc</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic sul quadrato del colore per aprire la finestra Scegli colore.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Bagliore esterno</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Estensione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervallo</translation>
    </message>
</context>
<context>
    <name>PhotoFilter</name>
    <message>
        <source>Filter</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>outlineForeground_HINT</source>
        <translation>Fai clic per scegliere il colore del filtro</translation>
    </message>
    <message>
        <source>Lightness Coefficient</source>
        <translation>Densità</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Mantieni luminosità</translation>
    </message>
    <message>
        <source>Warming Filter (85)</source>
        <translation>Filtro caldo (85)</translation>
    </message>
    <message>
        <source>Warming Filter (LBA)</source>
        <translation>Filtro caldo (LBA)</translation>
    </message>
    <message>
        <source>Warming Filter(81)</source>
        <translation>Filtro caldo (81)</translation>
    </message>
    <message>
        <source>Cooling Filter (80)</source>
        <translation>Filtro freddo (80)</translation>
    </message>
    <message>
        <source>Cooling Filter (LBB)</source>
        <translation>Filtro freddo (LBB)</translation>
    </message>
    <message>
        <source>Cooling Filter (82)</source>
        <translation>Filtro freddo (82)</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rosso</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Arancione</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Giallo</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blu</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>Viola</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Seppia</translation>
    </message>
    <message>
        <source>Deep Red (85)</source>
        <translation>Rosso intenso (85)</translation>
    </message>
    <message>
        <source>Deep Blue (85)</source>
        <translation>Blu intenso (85)</translation>
    </message>
    <message>
        <source>Deep Emerald (85)</source>
        <translation>Smeraldo intenso (85)</translation>
    </message>
    <message>
        <source>Deep Yellow (85)</source>
        <translation>Giallo intenso (85)</translation>
    </message>
    <message>
        <source>Underwater</source>
        <translation>Subacqueo</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>preset</translation>
    </message>
</context>
<context>
    <name>Profiles</name>
    <message>
        <source>Import profile</source>
        <translation>Importa profilo</translation>
    </message>
    <message>
        <source>Incompatible profile color space</source>
        <translation>Spazio colore del profilo non compatibile</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Automatica</translation>
    </message>
</context>
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Non applicare</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>&amp;Non salvare</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Applica</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salva</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Applicare le modifiche a %1?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Applicare le modifiche?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Salvare le modifiche a %1?</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Salvare le modifiche?</translation>
    </message>
</context>
<context>
    <name>SampleTab</name>
    <message>
        <source>Fit To View</source>
        <translation>Adatta alla vista</translation>
    </message>
    <message>
        <source>Fill View</source>
        <translation>Riempi la vista</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic sul quadrato del colore per aprire la finestra Scegli colore.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Raso</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverti</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Save as BMP:</source>
        <translation>Salva come BMP:</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverti ordine righe</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Comprimi (RLE)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
</context>
<context>
    <name>SaveOptionsIlvexClass</name>
    <message>
        <source>SaveOptionsIlvex</source>
        <translation>SaveOptionsIlvex</translation>
    </message>
    <message>
        <source>Save as Ilvex format:</source>
        <translation>Salva in formato Ilvex:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Save as Jpeg:</source>
        <translation>Salva come JPEG:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualità</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Save as PNG:</source>
        <translation>Salva come PNG:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Interlacciato</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Risoluzione</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressione</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>SaveOptionsPSD</source>
        <translation>SaveOptionsPSD</translation>
    </message>
    <message>
        <source>Save as PSD:</source>
        <translation>Salva come PSD:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Paths</source>
        <translation>Tracciati</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTGAClass</name>
    <message>
        <source>Save as TGA:</source>
        <translation>Salva come TGA:</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Comprimi (RLE)</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverti ordine righe</translation>
    </message>
    <message>
        <source>Packed</source>
        <translation>Compresso</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualità JPEG</translation>
    </message>
</context>
<context>
    <name>SaveOptionsWebpClass</name>
    <message>
        <source>Form</source>
        <translation>Forma</translation>
    </message>
    <message>
        <source>Save as Webp:</source>
        <translation>Salva come WebP:</translation>
    </message>
    <message>
        <source>EXIF</source>
        <translation>EXIF</translation>
    </message>
    <message>
        <source>ICC</source>
        <translation>ICC</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Senza perdita</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualità</translation>
    </message>
</context>
<context>
    <name>SelectiveColorUIClass</name>
    <message>
        <source>Tone</source>
        <translation>Colori</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Rossi</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Gialli</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdi</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Blu</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>Bianchi</translation>
    </message>
    <message>
        <source>Neutrals</source>
        <translation>Neutri</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>Neri</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Yallow</source>
        <translation>Giallo</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Nero</translation>
    </message>
    <message>
        <source>Relative</source>
        <translation>Relativo</translation>
    </message>
</context>
<context>
    <name>ShapesFS_UIClass</name>
    <message>
        <source>Fill</source>
        <translation>Riempimento</translation>
    </message>
    <message>
        <source>Stroke</source>
        <translation>Traccia</translation>
    </message>
</context>
<context>
    <name>ShapesFillUIClass</name>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic sul quadrato del colore per aprire la finestra Scegli colore.</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Allinea con livello</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>MotionAngle_HINT</source>
        <translation>La direzione del gradiente di riempimento, in gradi.</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smussatura</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predefiniti</translation>
    </message>
</context>
<context>
    <name>ShapesStrokeUIClass</name>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fai clic sul quadrato del colore per aprire la finestra Scegli colore.</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predefiniti</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Imposta la visualizzazione dell&apos;immagine</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Scambia le posizioni dell&apos;immagine originale e del risultato</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Cambia il colore di sfondo della finestra principale</translation>
    </message>
    <message>
        <source>Run color dialog</source>
        <translation>Apri la scelta del colore</translation>
    </message>
    <message>
        <source>Set custom color</source>
        <translation>Imposta colore personalizzato</translation>
    </message>
    <message>
        <source>Reset to default</source>
        <translation>Ripristina predefinito</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Interno</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Esterno</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>A</source>
        <comment>angle</comment>
        <translation>A</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>End %1</source>
        <translation>Esci da %1</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Crea guida</translation>
    </message>
    <message>
        <source>Refresh Guidelines</source>
        <translation>Sposta guida</translation>
    </message>
    <message>
        <source>Delete Guideline</source>
        <translation>Rimuovi guide</translation>
    </message>
    <message>
        <source>Changing Guidelines</source>
        <translation>Modifica guide</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Cancella guide</translation>
    </message>
    <message>
        <source>Adjustment Property</source>
        <translation>Proprietà regolazione</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Proprietà fusione</translation>
    </message>
    <message>
        <source>Layer Effect Options</source>
        <translation>Opzioni effetti livello</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Proprietà livello forma</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Riempimento</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Seleziona</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Nuovo livello</translation>
    </message>
    <message>
        <source>Layer Mask</source>
        <translation>Maschera di livello</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleziona</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverti selezione</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Alterna stato</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Annulla %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Ripeti %1</translation>
    </message>
    <message>
        <source>Position State</source>
        <translation>Posizione nella storia</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Rasterizza livello</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Unisci gruppo</translation>
    </message>
    <message>
        <source>Merge Clipping Mask</source>
        <translation>Unisci maschera di ritaglio</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Unisci visibili</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Unisci tutto</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Unisci livelli</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>WarningDlg</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Domanda, avviso o messaggio</translation>
    </message>
</context>
<context>
    <name>WorkSpace</name>
    <message>
        <source>Guidelines Dialog...</source>
        <translation>Guide...</translation>
    </message>
    <message>
        <source>Guideline Delete</source>
        <translation>Elimina guida</translation>
    </message>
    <message>
        <source>Lock Guidelines</source>
        <translation>Blocca guide</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Cancella guide</translation>
    </message>
    <message>
        <source>GuidelinesDlg_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Guide&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Fai clic per aprire la finestra &lt;b&gt;Guide&lt;/b&gt;, dove puoi creare nuove guide e cambiarne la posizione.</translation>
    </message>
    <message>
        <source>GuidelineDelete_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Elimina guida&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Il comando elimina la guida selezionata.</translation>
    </message>
    <message>
        <source>LockGuidelines_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Blocca guide&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Seleziona per bloccare le guide ed evitare di spostarle per errore.</translation>
    </message>
    <message>
        <source>ClearGuidelines_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Cancella guide&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Il comando rimuove tutte le guide.</translation>
    </message>
</context>
</TS>
