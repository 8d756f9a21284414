<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Stärke, %</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie weit jeder Pinselstrich das Originalbild und seine Deckkraft zurückholt.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie viel Deckkraft jeder Pinselstrich entfernt.</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Neue Auswahl</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Der Auswahl hinzufügen</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Von Auswahl subtrahieren</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Schnittmenge mit Auswahl</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Weiche Kante</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>Von der Mitte aus</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Art</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Festes Seitenverhältnis</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Feste Größe</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weiche Kante&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnet die Kante der gezeichneten Form weich: der Weichzeichnungsradius (Sigma) in Bildpixeln; 0 behält eine harte Kante.</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Glätten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Glättet die Kante der Ellipse, des Freihandumrisses oder des Polygons mit teilweise ausgewählten Pixeln.</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Von der Mitte aus&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Punkt, an dem das Ziehen beginnt, wird zur Mitte des Rechtecks oder der Ellipse statt zu ihrer Ecke.</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Art&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Normal folgt frei dem Zeiger; Festes Seitenverhältnis hält das unten angegebene Verhältnis von Breite zu Höhe ein; Feste Größe zeichnet die unten angegebene Breite und Höhe in Bildpixeln.</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Breite&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Breitenwert des festen Seitenverhältnisses oder die feste Breite in Bildpixeln.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Höhe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Höhenwert des festen Seitenverhältnisses oder die feste Höhe in Bildpixeln.</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Neue Auswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die gezeichnete Form ersetzt die Auswahl. Ziehen Sie die Auswahl, um sie zu verschieben; auch die Pfeiltasten verschieben sie.</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Der Auswahl hinzufügen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die gezeichnete Form wird der Auswahl hinzugefügt. Halten Sie beim Beginn des Zeichnens Umschalt gedrückt, um diesen Modus zu verwenden.</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Von Auswahl subtrahieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die gezeichnete Form wird von der Auswahl abgezogen. Halten Sie beim Beginn des Zeichnens Alt gedrückt, um diesen Modus zu verwenden.</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Schnittmenge mit Auswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Nur was die gezeichnete Form und die Auswahl gemeinsam abdecken, bleibt ausgewählt. Halten Sie für diesen Modus Umschalt und Alt gedrückt.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Die Ebene enthält keine Bilddaten: Darauf kann keine Auswahl gezeichnet werden.</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>ChromaKeyColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Legen Sie mit drei Farbfeldern die zu löschenden Farben fest. Klicken Sie auf ein Feld, um die Pipette zu aktivieren und eine Farbe aus dem Bild aufzunehmen. Doppelklicken Sie auf ein Feld, um den Farbwähler zu öffnen. Ein Rechtsklick auf ein Farbfeld leert es.</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>Farben</translation>
    </message>
    <message>
        <source>UseLuminance_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hintergrund&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählen Sie die Art des Bildhintergrunds. Je nach gewählter Option verwendet das Programm unterschiedliche Verfahren zum Entfernen von Pixeln.&lt;br&gt;Verwenden Sie &lt;b&gt;Einheitlich&lt;/b&gt; für einfarbige Hintergründe wie bei Bluescreen- oder Greenscreen-Aufnahmen.&lt;br&gt;Verwenden Sie &lt;b&gt;Uneinheitlich&lt;/b&gt; für Bilder mit ungleichmäßigem Hintergrund.&lt;br&gt;Die Option &lt;b&gt;Verlauf&lt;/b&gt; dient zum Entfernen von Verlaufshintergründen.</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>Einheitlich</translation>
    </message>
    <message>
        <source>Non-Uniform</source>
        <translation>Uneinheitlich</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>RemoveLeave_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farben entfernen/Farben behalten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Je höher der Wert &lt;b&gt;Farben entfernen&lt;/b&gt;, desto mehr Abstufungen der angegebenen Farbe werden aus dem Bild entfernt.&lt;br&gt;Je höher der Wert &lt;b&gt;Farben behalten&lt;/b&gt;, desto mehr Abstufungen der angegebenen Farbe bleiben im Bild.&lt;br&gt;Der Bereich zwischen diesen beiden Parametern bestimmt die Anzahl der Pixel, die halbtransparent werden.</translation>
    </message>
    <message>
        <source>Remove Less</source>
        <translation>Farben entfernen</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>Farben behalten</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kantenkorrektur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Parameter ersetzt die Farben halbtransparenter Pixel an den Kanten des Ausschnitts durch die Farben benachbarter deckender Pixel.</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Kantenkorrektur</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Entsättigung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Parameter verringert die Farbsättigung der halbtransparenten Pixel an den Kanten des freigestellten Objekts.</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Entsättigung</translation>
    </message>
    <message>
        <source>SmartBlur_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weichzeichnen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Parameter zeichnet die Kanten des Ausschnitts weich.</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>Weichzeichnen</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ansichtsmodus&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Legen Sie fest, wie die Auswahl bzw. das Objekt im Bildfenster angezeigt wird.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>BlurRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weichzeichnungsradius&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnet die gesamte Transparenz des freigestellten Objekts mit einem Gaußschen Weichzeichner dieses Radius (in Pixeln) weich; 0 lässt sie scharf. Ein Wert hier schaltet &lt;b&gt;Weichzeichnen&lt;/b&gt; aus und umgekehrt.</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>Weichzeichnungsradius</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Direct</source>
        <translation>Graustufen</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>Dreifarbkarte</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maske</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>Umgekehrte Maske</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>Auf Schwarz</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>Auf Weiß</translation>
    </message>
    <message>
        <source>On Background</source>
        <translation>Eigener Hintergrund</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rechteckauswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ziehen Sie über das Bild, um einen rechteckigen Bereich auszuwählen; ziehen Sie innerhalb einer Auswahl, um sie zu verschieben. Halten Sie Umschalt, um die Auswahl zu erweitern, Alt, um davon abzuziehen, und beide für die Schnittmenge. Rechtsklick zeigt die Werkzeugoptionen.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ellipsenauswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ziehen Sie über das Bild, um einen elliptischen Bereich auszuwählen; ziehen Sie innerhalb einer Auswahl, um sie zu verschieben. Halten Sie Umschalt, um die Auswahl zu erweitern, Alt, um davon abzuziehen, und beide für die Schnittmenge. Rechtsklick zeigt die Werkzeugoptionen.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Freihandauswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Halten Sie die linke Maustaste gedrückt und zeichnen Sie den Umriss des Bereichs von Hand; beim Loslassen wird er geschlossen. Halten Sie Umschalt, um die Auswahl zu erweitern, Alt, um davon abzuziehen, und beide für die Schnittmenge.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Polygonauswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie, um die Ecken eines Polygons zu setzen, und doppelklicken Sie, um es zu schließen. Halten Sie Umschalt, um die Auswahl zu erweitern, Alt, um davon abzuziehen, und beide für die Schnittmenge.</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hand&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Verschiebt den angezeigten Bildausschnitt im Fenster. Setzen Sie den Zeiger auf das Bild, drücken Sie die linke Maustaste und verschieben Sie das Bild bei gedrückter Taste im Fenster.&lt;br&gt;Sie können auch die Leertaste gedrückt halten und das Bild mit der linken Maustaste ziehen.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Werkzeug ändert den Abbildungsmaßstab. Ziehen Sie bei gedrückter linker Maustaste ein Rechteck auf; dieser Bereich wird auf die Größe des Bildfensters vergrößert.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>Bedienfeld</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Weitere Werkzeuge</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Befehle</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>Manueller Modus</translation>
    </message>
    <message>
        <source>Apply Image</source>
        <translation>Bild anwenden</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Projekt öffnen</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Voreinstellungen</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Hand-Werkzeug</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom-Werkzeug</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Einzoomen</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Auszoomen</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Pinsel verkleinern</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Pinsel vergrößern</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>Auswahl löschen</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>Außerhalb der Auswahl löschen</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Auswahl umkehren</translation>
    </message>
    <message>
        <source>Object Selection</source>
        <translation>Objektauswahl</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Schnellauswahl</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Nächstes Auswahlwerkzeug</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Zauberpinsel</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Wiederherstellungspinsel</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>Radierpinsel</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Weichzeichnerpinsel</translation>
    </message>
    <message>
        <source>Desaturate Brush</source>
        <translation>Entsättigungspinsel</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>Behalten-Pipette</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>Entfernen-Pipette</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>Pipette wechseln</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>Unter dem Einstellungsbereich</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Unter dem Bildfenster</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Skalierung der Oberfläche</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Design der Oberfläche</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Anfangszoom</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>In Ansicht einpassen</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Zuletzt verwendete Dateien</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Hinweisbereich</translation>
    </message>
    <message>
        <source>Auto Point Selection AI</source>
        <translation>Automatische KI-Punktauswahl</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bedienfeld fixieren</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>Die Liste kann höchstens 5 Farben enthalten.</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Maskieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählen Sie links ein Werkzeug und markieren Sie das Motiv: Übermalen Sie es mit dem Schnellauswahl-Pinsel, oder ziehen Sie eine Auswahl darum auf und löschen Sie, was außerhalb liegt (Strg+Entf). Zeigen Sie auf ein Bedienelement, um hier zu lesen, was es bewirkt. Drücken Sie OK (Strg+S), um das maskierte Bild zurückzugeben.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Fehler beim Zurückgeben der Bilddaten an das Hostprogramm</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>Maskieren</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Drop Area Pencil</source>
        <translation>Entfernen-Stift</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>Übergangsstift</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>Behalten-Stift</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>Strich-Radierer</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Schnellauswahl</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Zauberpinsel</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Wiederherstellungspinsel</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>Radierpinsel</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Weichzeichnerpinsel</translation>
    </message>
    <message>
        <source>Desaturation Brush</source>
        <translation>Entsättigungspinsel</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>Farben behalten</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>Farben entfernen</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>Behalten-Pipette</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>Entfernen-Pipette</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>Farbe löschen</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farben behalten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die in diesem Feld aufgeführten Farben werden in die Auswahl aufgenommen.&lt;br&gt;Klicken Sie auf das Pipettensymbol, um das Werkzeug zu aktivieren, und dann auf einen Punkt im Bild.</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farben entfernen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die in diesem Feld aufgeführten Farben werden aus der Auswahl ausgeschlossen.&lt;br&gt;Klicken Sie auf das Pipettensymbol, um das Werkzeug zu aktivieren, und dann auf einen Punkt im Bild.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Behalten-Pipette&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählen Sie mit der Pipette die Farben, die erhalten bleiben sollen. Sie erscheinen im Feld &lt;b&gt;Farben behalten&lt;/b&gt;. Klicken Sie zum Wählen einer Farbe auf das Pipettensymbol, um das Werkzeug zu aktivieren, und dann auf einen Punkt im Bild.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Entfernen-Pipette&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählen Sie mit der Pipette die Farben, die gelöscht werden sollen. Sie erscheinen im Feld &lt;b&gt;Farben entfernen&lt;/b&gt;. Klicken Sie zum Wählen einer Farbe auf das Pipettensymbol, um das Werkzeug zu aktivieren, und dann auf einen Punkt im Bild.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe löschen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Symbol, um die gewählte Farbe aus der Liste zu löschen. Mit der Strg-Taste können Sie mehrere Farben wählen. Über das Menü, das ein Rechtsklick auf die Liste öffnet, lässt sich die Liste leeren.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe löschen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Symbol, um die gewählte Farbe aus der Liste zu löschen. Mit der Strg-Taste können Sie mehrere Farben wählen. Über das Menü, das ein Rechtsklick auf die Liste öffnet, lässt sich die Liste leeren.</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Projekt laden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Öffnet ein gespeichertes Projekt: die Striche, Farblisten und Einstellungen einer früheren Sitzung.</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Projekt speichern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Speichert die Striche, Farblisten und Einstellungen in einer Projektdatei, damit Sie die Arbeit später fortsetzen können.</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Striche anzeigen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Blendet die Stiftstriche über dem Bild ein oder aus.</translation>
    </message>
    <message>
        <source>btnChroma_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Chroma Key&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Stellt ein Objekt frei, das vor einem einfarbigen Hintergrund aufgenommen wurde, indem die Hintergrundfarbe entfernt wird.</translation>
    </message>
    <message>
        <source>btnRefine_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kanten verbessern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Bearbeitet die Kanten des Ergebnisses: Markieren Sie Haare, Fell und andere feine oder halbtransparente Kanten, damit sie detailliert berechnet werden.</translation>
    </message>
    <message>
        <source>btnBackground_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eigener Hintergrund&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeigt das Ergebnis vor einem Hintergrund Ihrer Wahl, um zu beurteilen, wie der Freisteller dazu passt.</translation>
    </message>
    <message>
        <source>btnAuto_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Maske wird aus Ihren Stiftstrichen berechnet. Markieren Sie die Bereiche zum Behalten und zum Entfernen und starten Sie dann die Berechnung.</translation>
    </message>
    <message>
        <source>btnManual_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Manuell&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Pinsel ändern die Maske direkt dort, wo Sie malen, ohne neue Berechnung.</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lernzentrum&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeigt neben dem Bild Tipps zur Verwendung der Werkzeuge.</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Behalten-Stift&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Malen Sie über die Bildteile, die erhalten bleiben sollen.</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Entfernen-Stift&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Malen Sie über die Bildteile, die entfernt werden sollen.</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Übergangsstift&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Malen Sie über die Kanten, an denen Objekt und Hintergrund ineinander übergehen, etwa Haare, Fell oder Rauch; dort wird die Maske detailliert berechnet.</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strich-Radierer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Löscht Stiftstriche dort, wo Sie malen; das Bild selbst bleibt unverändert.</translation>
    </message>
    <message>
        <source>BTN_SMART_POINT_SELECTION_TOOL</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Punktauswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Objekt, um es auszuwählen; jeder Klick fügt den Bereich um den Punkt hinzu.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Schnellauswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Malen Sie über einen Bereich: Die Auswahl wächst bis zu den Kanten der ähnlichen Farben um den Pinsel.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zauberpinsel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Malen Sie über das Ergebnis: Unter dem Pinsel werden die Farben zum Behalten deckend und die Farben zum Entfernen transparent.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weichzeichnerpinsel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnet die Maskenkanten unter dem Pinsel weich.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radierpinsel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Macht das Bild unter dem Pinsel transparent.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_DESATURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Entsättigungspinsel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Entfernt unter dem Pinsel die Farbe aus den Farbsäumen, die der alte Hintergrund hinterlassen hat.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Wiederherstellungspinsel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Holt unter dem Pinsel das Originalbild und seine Deckkraft zurück.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bild&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnen Sie mit dem aktuellen Werkzeug auf dem Bild. Halten Sie die Leertaste gedrückt und ziehen Sie, um die Ansicht zu verschieben.</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigator&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das ganze Bild im Kleinformat: Ziehen Sie den Rahmen, um den angezeigten Ausschnitt zu wählen.</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kantenpriorität&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie genau die Maskengrenze den im Bild gefundenen Kanten folgt.</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ähnliche Bereiche finden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sucht Bereiche der markierten Farben auch an anderen Stellen im Bild, etwa Hintergrund, der durch Löcher im Objekt sichtbar ist.</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Maske abrunden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie stark die Maske geglättet wird: Höhere Werte ergeben weichere, rundere Kanten.</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kanten schärfen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Erhöht den Kontrast der Maskenkanten, sodass weiche Übergänge härter werden.</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Empfindlichkeit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie viel der feinen Details in den Übergangsbereichen erhalten bleibt: Nach rechts werden halbtransparente Teile deckender, nach links transparenter.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbliste laden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Liest die Farben zum Behalten und zum Entfernen aus einer Datei.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbliste speichern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Schreibt die Farben zum Behalten und zum Entfernen in eine Datei, um sie für andere Bilder zu verwenden.</translation>
    </message>
    <message>
        <source>COMPLEX_TRANSITION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Übergang&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Für jede Farbe zum Behalten: wie weit der Zauberpinsel ähnliche Farbtöne noch als diese Farbe gelten lässt.</translation>
    </message>
    <message>
        <source>COMPLEX_WEIGHT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gewichtung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Für jede Farbe zum Behalten: wie viel sie gegenüber den Farben zum Entfernen zählt, wenn der Zauberpinsel entscheidet. Wird angezeigt, solange der Pinsel Gewichtungen verwendet.</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ansichtsmodus&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Öffnet die Optionen zur Darstellung des Ergebnisses: vor transparentem oder farbigem Hintergrund, als Graustufenmaske oder als Dreifarbkarte. Auch ein Rechtsklick auf die Schaltfläche öffnet sie.</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transparenter Hintergrund&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeigt das freigestellte Objekt; entfernte Bereiche sind transparent (als Schachbrettmuster dargestellt).</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbiger Hintergrund&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeigt das freigestellte Objekt vor einer einheitlichen Hintergrundfarbe. Zeigen Sie auf die Schaltfläche, um die Farbe zu wählen.</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Graustufenmaske&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeigt die Maske in Graustufen: Weiß bleibt erhalten, Schwarz wird entfernt, Grau ist halbtransparent.</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dreifarbkarte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeigt die Maske in drei Tönen: die behaltenen Bereiche, die entfernten Bereiche und den Übergang dazwischen.</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>Projekt laden</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Striche anzeigen</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <translation>Chroma Key</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <translation>Kanten verbessern</translation>
    </message>
    <message>
        <source>User&apos;s Background</source>
        <translation>Eigener Hintergrund</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>Lernzentrum</translation>
    </message>
    <message>
        <source>PointSelection</source>
        <translation>Punktauswahl</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>Farbliste laden</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>Farbliste speichern</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>Kantenpriorität</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>Ähnliche Bereiche finden</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>Maske abrunden</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>Kanten schärfen</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>Empfindlichkeit</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Übergang</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Gewichtung</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>Wie geht das?</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>Ansichtsmodus ändern...</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>Transparenten Hintergrund zeigen</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>Farbigen Hintergrund zeigen</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>Graustufenmaske zeigen</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>Dreifarbkarte zeigen</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Source image has no alpha channel</source>
        <translation>Das Quellbild hat keinen Alphakanal</translation>
    </message>
    <message>
        <source>Source image has read-only alpha channel</source>
        <translation>Der Alphakanal des Quellbilds ist schreibgeschützt</translation>
    </message>
    <message>
        <source>Source image load error</source>
        <translation>Fehler beim Laden des Quellbilds</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alle löschen</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Unknown preset file format, can&apos;t get a image info</source>
        <translation>Unbekanntes Format der Vorgabendatei, Bildinformationen können nicht gelesen werden</translation>
    </message>
    <message>
        <source>This preset file from image with another size</source>
        <translation>Diese Vorgabendatei stammt von einem Bild anderer Größe</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>Fehler beim Laden der Vorgabe</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>Fehler beim Speichern der Vorgabe</translation>
    </message>
    <message>
        <source>Error opening %1:
%2</source>
        <translation>Fehler beim Öffnen von %1:
%2</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>View Mode:</source>
        <translation>Ansichtsmodus:</translation>
    </message>
    <message>
        <source>Plus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radius verbessern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mit diesem Werkzeug legen Sie den Bereich der Kantenverbesserung für Auswahl oder Maske genauer fest (blauer Bereich).</translation>
    </message>
    <message>
        <source>Minus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kante wiederherstellen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Werkzeug stellt die ursprüngliche Auswahl bzw. Maske wieder her (roter Bereich).</translation>
    </message>
    <message>
        <source>Erase Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radierer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mit dem Werkzeug entfernen Sie Striche, blaue wie rote.</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>Härte</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Abrunden</translation>
    </message>
    <message>
        <source>Plus Refine Tool</source>
        <translation>Radius verbessern</translation>
    </message>
    <message>
        <source>Minus Refine Tool</source>
        <translation>Kante wiederherstellen</translation>
    </message>
    <message>
        <source>Erase Refine Tool</source>
        <translation>Radierer</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Schwellenwert</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Übergang</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Weiche Kante</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Verschieben</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>SelectionOrMask_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anzupassender Bereich&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Legen Sie fest, welche Art von Bereich geändert wird. Wählen Sie &lt;strong&gt;Auswahl&lt;/strong&gt;, um den Auswahlumriss zu ändern, oder &lt;strong&gt;Freisteller&lt;/strong&gt;, um die Kanten des freigestellten Objekts anzupassen.</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ansichtsmodus&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Legen Sie fest, wie die Auswahl bzw. das Objekt angezeigt wird.</translation>
    </message>
    <message>
        <source>ToolSize_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Größe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die maximale Breite einer Pinsellinie (in Pixeln).</translation>
    </message>
    <message>
        <source>Tool Hardness_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Härte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Grad der Unschärfe am äußeren Rand des Pinsels.</translation>
    </message>
    <message>
        <source>StrokeVisibility_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auswahl anzeigen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ist das Kontrollkästchen aktiviert, wird die Auswahl immer angezeigt. Ist es deaktiviert, wird die Auswahl nur beim Bearbeiten angezeigt und bleibt sonst verborgen.</translation>
    </message>
    <message>
        <source>EdgeRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radius&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Parameter legt die Breite des Bereichs um die Auswahl bzw. den Freisteller fest, in dem die Kantenverbesserung angewendet wird.</translation>
    </message>
    <message>
        <source>Threshold_Transition_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Schwellenwert&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;Der Parameter legt den Helligkeits- bzw. Farbbereich der Pixel fest, die beim Erhöhen des Werts gelöscht werden.&lt;br&gt;&lt;br&gt;&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Übergang&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;Der Parameter macht den Übergang im angegebenen Bereich weicher.</translation>
    </message>
    <message>
        <source>Smooth_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Abrunden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Parameter rundet die Ecken des Bereichs ab und macht den Umriss der Auswahl bzw. Maske glatter.</translation>
    </message>
    <message>
        <source>Feather_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weiche Kante&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Parameter macht den Übergang zwischen Auswahl bzw. Objekt und umgebendem Hintergrund weicher und erzeugt einen halbtransparenten Bereich.</translation>
    </message>
    <message>
        <source>Contrast_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kontrast&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Parameter schärft die Kanten der Auswahl bzw. des Objekts.</translation>
    </message>
    <message>
        <source>Shift_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Verschieben&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Parameter verkleinert oder vergrößert die Auswahl bzw. das Objekt im Übergangsbereich, indem er die Transparenz der halbtransparenten Pixel ändert.</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kantenkorrektur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Parameter ersetzt die Farben halbtransparenter Pixel an den Kanten des Ausschnitts durch die Farben benachbarter deckender Pixel.</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Entsättigung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Parameter (nur für &lt;b&gt;Freisteller&lt;/b&gt;) verringert die Farbsättigung der halbtransparenten Pixel an den Kanten des freigestellten Objekts.</translation>
    </message>
    <message>
        <source>ResetAll_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Standard&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Alle in diesem Modus vorgenommenen Änderungen werden verworfen und die Parameter auf die Standardwerte gesetzt.</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Anpassen:</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Freisteller</translation>
    </message>
    <message>
        <source>Stroke Visibility</source>
        <translation>Auswahl anzeigen</translation>
    </message>
    <message>
        <source>Edge Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Kantenkorrektur</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>Ansichtsmodus:</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>Härte</translation>
    </message>
    <message>
        <source>Threshold / Transition</source>
        <translation>Schwellenwert / Übergang</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Abrunden</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Weiche Kante</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Entsättigung</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Bitte markieren Sie die auszuschließenden Bereiche (rot)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Bitte markieren Sie die einzuschließenden Bereiche (blau)</translation>
    </message>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>Zu wenige Markierungen zum Ausschließen (rot)</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>Zu wenige Markierungen zum Einschließen (blau)</translation>
    </message>
    <message>
        <source>The included(blue) and excluded(red) marks lie on areas of the same colour, so they cannot be told apart. Please, mark areas whose colours differ, or mark closer to the edge between them</source>
        <translation>Die Markierungen zum Einschließen (blau) und Ausschließen (rot) liegen auf gleichfarbigen Bereichen und lassen sich daher nicht unterscheiden. Bitte markieren Sie Bereiche mit unterschiedlichen Farben oder markieren Sie näher an der Kante zwischen ihnen</translation>
    </message>
    <message>
        <source>The foreground layer or its mask is missing</source>
        <translation>Die Vordergrundebene oder ihre Maske fehlt</translation>
    </message>
    <message>
        <source>Image not preprocessed</source>
        <translation>Das Bild wurde nicht vorverarbeitet</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Bitte markieren Sie die auszuschließenden Bereiche (rot)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Bitte markieren Sie die einzuschließenden Bereiche (blau)</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>Brush size</source>
        <translation>Pinselgröße</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Pinselhärte</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinselgröße&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Durchmesser des Pinsels in Bildpixeln. Ziehen Sie den Regler oder geben Sie einen Wert ein; der Umriss über dem Bild zeigt die Größe bei der aktuellen Zoomstufe.</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinselhärte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie viel des Pinsels mit voller Stärke malt: bei 100 % die ganze Scheibe, bei niedrigeren Werten läuft die Kante zum Rand hin aus.</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Standardwerte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Setzt die Parameter des Werkzeugs auf ihre Anfangswerte zurück.</translation>
    </message>
    <message>
        <source>STROKE_ERASE_MODE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modus&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Welche Markierungen der Strich-Radierer entfernt: alle oder nur die roten (Entfernen), die grünen (Übergang) oder die blauen (Behalten).</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Stroke erase tool</comment>
        <translation>Modus:</translation>
    </message>
    <message>
        <source>Erase All</source>
        <comment>Stroke erase tool</comment>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>Erase red only</source>
        <comment>Stroke erase tool</comment>
        <translation>Nur Rot löschen</translation>
    </message>
    <message>
        <source>Erase green only</source>
        <comment>Stroke erase tool</comment>
        <translation>Nur Grün löschen</translation>
    </message>
    <message>
        <source>Erase blue only</source>
        <comment>Stroke erase tool</comment>
        <translation>Nur Blau löschen</translation>
    </message>
    <message>
        <source>DesaturBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie stark jeder Pinselstrich die Farben in Richtung Grau bringt. Bei 100 % verlieren überstrichene Pixel ihre Farbe vollständig.</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>Weichzeichnen</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weichzeichnen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Radius der Weichzeichnung, die der Pinsel auf die Maskenkante anwendet, in Pixeln.</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aufnahme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wenn aktiv, radiert der Pinsel nur dort, wo die Farbe der Farbe unter dem Anfangspunkt des Strichs ähnelt; &lt;b&gt;Toleranz&lt;/b&gt; legt fest, wie ähnlich sie sein muss.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Toleranz</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Farben behalten</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>Farben entfernen</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Empfindlichkeit Behalten/Entfernen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pixel, die einer zu entfernenden Farbe näher sind als der linke Wert, werden transparent; Pixel, die weiter entfernt sind als der rechte Wert, behalten ihre Deckkraft; dazwischen ändert sich die Deckkraft allmählich.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Empfindlichkeit</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Empfindlichkeit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Erhöht oder verringert die Teildeckkraft, die der Pinsel zwischen den Farben zum Behalten und zum Entfernen berechnet.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Säubern</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Säubern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Pinsel entfernt nur: Pixel, die einer zu entfernenden Farbe ähneln, werden transparenter, nichts wird deckender.</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Berechnen</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Berechnen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Pinsel berechnet die Deckkraft aus beiden Listen und erhöht oder verringert sie.</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Reparieren</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Reparieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Pinsel stellt nur wieder her: Pixel, die einer zu behaltenden Farbe ähneln, werden deckender, nichts wird transparenter.</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>Feinabstimmung</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Feinabstimmung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie der Abstand zu den Farben zum Behalten und zum Entfernen in Deckkraft umgesetzt wird.</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>Vordergrundkorrektur</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vordergrundkorrektur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Korrigiert die Farbe teilweise transparenter Pixel und entfernt den Farbstich des Hintergrunds. Verfügbar im Modus Berechnen.</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie stark die Farben teilweise transparenter Pixel korrigiert werden.</translation>
    </message>
    <message>
        <source>Use Lab</source>
        <translation>Lab verwenden</translation>
    </message>
    <message>
        <source>COMPLEX_UseLab_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lab verwenden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Vergleicht die Farben im Lab-Farbraum, der Unterschiede ähnlich wie das Auge bewertet, statt in RGB.</translation>
    </message>
    <message>
        <source>Use Weights</source>
        <translation>Gewichtung verwenden</translation>
    </message>
    <message>
        <source>COMPLEX_UseWeights_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gewichtung verwenden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Gibt den zu behaltenden Farben die in der Liste festgelegten Prioritäten.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrahieren</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ersetzen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Strich erzeugt eine neue Auswahl anstelle der aktuellen.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hinzufügen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Strich wird der aktuellen Auswahl hinzugefügt.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtrahieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Strich wird von der aktuellen Auswahl abgezogen.</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Toleranz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie stark eine Farbe von der Farbe unter dem Pinsel abweichen darf, um noch zur Auswahl zu gehören. Bei 0 wählt der Pinsel nur aus, was er überstreicht.</translation>
    </message>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auswahlbefehle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Öffnet die Befehle für die aktuelle Auswahl: Maske innerhalb der Auswahl löschen (Entf) oder außerhalb (Strg+Entf), Auswahl umkehren (Strg+I) oder aufheben (Strg+D).</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>ChromaKey</source>
        <translation>Chroma Key</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Rechteckauswahl</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Ellipsenauswahl</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Freihandauswahl</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Polygonauswahl</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Kanten verbessern</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Hand-Werkzeug</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom-Werkzeug</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>Auswahl verschieben</translation>
    </message>
    <message>
        <source>Process Velistrom</source>
        <translation>Velistrom-Bearbeitung</translation>
    </message>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rechteckauswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ziehen Sie, um ein Rechteck auszuwählen. Halten Sie Umschalt für ein Quadrat, Alt, um von der Mitte aus zu zeichnen.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ellipsenauswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ziehen Sie, um eine Ellipse auszuwählen. Halten Sie Umschalt für einen Kreis, Alt, um von der Mitte aus zu zeichnen.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Freihandauswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ziehen Sie, um den Umriss der Auswahl freihändig zu zeichnen; beim Loslassen der Maustaste wird er geschlossen.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Polygonauswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie, um die Ecken eines Polygons zu setzen; doppelklicken Sie oder klicken Sie auf die erste Ecke, um es zu schließen.</translation>
    </message>
</context>
<context>
    <name>Velistrom</name>
    <message>
        <source>Velistrom preset</source>
        <translation>Velistrom-Vorgabe</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>Vorgabe laden aus</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>Aktuelle Vorgabe speichern unter</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Doppelklicken Sie, um ein Tastenkürzel zu ändern</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
</context>
</TS>
