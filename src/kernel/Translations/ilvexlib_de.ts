<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
    <context>
        <name>Combiners</name>
        <message>
            <source>Pass Through</source>
            <translation>Durchreichen</translation>
        </message>
        <message>
            <source>PassThrough_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Durchreichen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dieser Modus kann für eine Ebenengruppe gewählt werden. Ist &lt;b&gt;Durchreichen&lt;/b&gt; in der Liste der Mischmodi gewählt, wirken die Ebenen der Gruppe wie gewohnt aufeinander und auf die darunterliegenden Ebenen, als wären sie nicht gruppiert.</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>Normal</translation>
        </message>
        <message>
            <source>Normal_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die aktive und die untere Ebene wirken nicht aufeinander: Alle Pixel der oberen Ebene werden wie gewohnt angezeigt. Eine Mischung lässt sich in diesem Modus nur über die Deckkraft erreichen.</translation>
        </message>
        <message>
            <source>Dissolve</source>
            <translation>Auflösen</translation>
        </message>
        <message>
            <source>Dissolve_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auflösen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wirkt, wenn die Deckkraft unter 100 % liegt. Eine geringere Deckkraft verbirgt zufällig Pixel der oberen Ebene; an ihrer Stelle erscheinen die Pixel der unteren Ebene.</translation>
        </message>
        <message>
            <source>Darken</source>
            <translation>Abdunkeln</translation>
        </message>
        <message>
            <source>Darken_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Abdunkeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus erscheint die obere Ebene dunkler als die untere. Dunkle Pixel der oberen Ebene bleiben unverändert, Weiß wird durchsichtig.</translation>
        </message>
        <message>
            <source>Multiply</source>
            <translation>Multiplizieren</translation>
        </message>
        <message>
            <source>Multiply_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Multiplizieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die obere Ebene dunkelt die untere ab. Die Farben werden so verrechnet, dass sie dichter werden. Das Bild wird dunkler. Weiß wird durchsichtig.</translation>
        </message>
        <message>
            <source>Color Burn</source>
            <translation>Farbig nachbelichten</translation>
        </message>
        <message>
            <source>ColorBurn_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbig nachbelichten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus wird der Kontrast erhöht, indem die dunkleren Pixel der unteren Ebene mit der Farbe der oberen Ebene gemischt werden. Weiße Pixel der Ebene werden durchsichtig. Schatten sind in diesem Modus kräftiger als bei Multiplizieren.</translation>
        </message>
        <message>
            <source>Linear Burn</source>
            <translation>Linear nachbelichten</translation>
        </message>
        <message>
            <source>LinearBurn_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Linear nachbelichten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wirkt wie &lt;b&gt;Farbig nachbelichten&lt;/b&gt;, aber weicher.</translation>
        </message>
        <message>
            <source>Darker Color</source>
            <translation>Dunklere Farbe</translation>
        </message>
        <message>
            <source>DarkerColor_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dunklere Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Vergleicht die Pixel der oberen und der unteren Ebene und zeigt die dunkleren an.</translation>
        </message>
        <message>
            <source>Lighten</source>
            <translation>Aufhellen</translation>
        </message>
        <message>
            <source>Lighten_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aufhellen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus ersetzen die helleren Bereiche der oberen Ebene dunklere Bereiche der unteren Ebene. Hellere Pixel der oberen Ebene bleiben unverändert, schwarze Pixel werden durchsichtig.</translation>
        </message>
        <message>
            <source>Screen</source>
            <translation>Negativ multiplizieren</translation>
        </message>
        <message>
            <source>Screen_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Negativ multiplizieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die obere Ebene hellt die untere je nach ihrer Helligkeit auf. Schwarz wird auf der oberen Ebene durchsichtig.</translation>
        </message>
        <message>
            <source>Color Dodge</source>
            <translation>Farbig abwedeln</translation>
        </message>
        <message>
            <source>ColorDodge_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbig abwedeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus wird das Bild der unteren Ebene aufgehellt, indem der Kontrast abhängig von der Farbe der oberen Ebene verringert wird. Schwarz wird auf der oberen Ebene durchsichtig. Auf helle Bereiche wirkt er noch stärker als Negativ multiplizieren.</translation>
        </message>
        <message>
            <source>Linear Dodge</source>
            <translation>Linear abwedeln</translation>
        </message>
        <message>
            <source>LinearDodge_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Linear abwedeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wirkt wie Farbig abwedeln, aber schwächer.</translation>
        </message>
        <message>
            <source>Lighter Color</source>
            <translation>Hellere Farbe</translation>
        </message>
        <message>
            <source>LighterColor_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hellere Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Vergleicht die Pixel der oberen und der unteren Ebene und zeigt die helleren an.</translation>
        </message>
        <message>
            <source>Overlay</source>
            <translation>Ineinanderkopieren</translation>
        </message>
        <message>
            <source>Overlay_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ineinanderkopieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dieser Modus verbindet die Wirkung von Multiplizieren und Negativ multiplizieren und mischt die obere Ebene mit der unteren. Das Ergebnis hängt von der Helligkeit der Pixel beider Ebenen ab: Sind die Pixel der unteren Ebene dunkler als die der oberen, wird das Bild dunkler (Multiplizieren); sind sie heller, wird es heller (Negativ multiplizieren).</translation>
        </message>
        <message>
            <source>Soft Light</source>
            <translation>Weiches Licht</translation>
        </message>
        <message>
            <source>SoftLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weiches Licht&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Bild wird abhängig von der Helligkeit der oberen Ebene aufgehellt. Sind die Pixel der oberen Ebene heller als neutrales Grau (50 %), wird das Bild aufgehellt; sind sie dunkler, wird die untere Ebene abgedunkelt. Ist die obere Ebene neutrales Grau (genau 50 %), gibt es keine Wirkung.</translation>
        </message>
        <message>
            <source>Hard Light</source>
            <translation>Hartes Licht</translation>
        </message>
        <message>
            <source>HardLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hartes Licht&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie beim vorigen Modus wird das Bild abgedunkelt (Multiplizieren), wo die Pixel der oberen Ebene dunkler als neutrales Grau sind, und aufgehellt (Negativ multiplizieren), wo sie heller sind. Der Farbkontrast ist höher als bei Weiches Licht. Ist die obere Ebene neutrales Grau (genau 50 %), gibt es keine Wirkung.</translation>
        </message>
        <message>
            <source>Linear Light</source>
            <translation>Lineares Licht</translation>
        </message>
        <message>
            <source>LinearLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lineares Licht&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ist die Farbe eines Pixels der oberen Ebene heller als 50 % Grau, wird das Bild durch höhere Helligkeit aufgehellt. Ist sie dunkler als 50 % Grau, wird das Bild durch geringere Helligkeit abgedunkelt. Ist die obere Ebene 50 % Grau, gibt es keine Wirkung.</translation>
        </message>
        <message>
            <source>Vivid Light</source>
            <translation>Strahlendes Licht</translation>
        </message>
        <message>
            <source>VividLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strahlendes Licht&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ist die Farbe eines Pixels der oberen Ebene dunkler als 50 % Grau, wird das Bild durch höheren Kontrast abgedunkelt. Ist sie heller als 50 % Grau, wird das Bild durch geringeren Kontrast aufgehellt. Ist die obere Ebene 50 % Grau, gibt es keine Wirkung.</translation>
        </message>
        <message>
            <source>Pin Light</source>
            <translation>Lichtpunkt</translation>
        </message>
        <message>
            <source>PinLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lichtpunkt&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ist die Farbe eines Pixels der oberen Ebene heller als 50 % Grau, werden dunklere Pixel der unteren Ebene ersetzt, hellere bleiben unverändert. Ist sie dunkler als 50 % Grau, werden hellere Pixel der unteren Ebene ersetzt, dunklere bleiben unverändert. Der Modus eignet sich für Spezialeffekte.</translation>
        </message>
        <message>
            <source>Hard Mix</source>
            <translation>Harte Mischung</translation>
        </message>
        <message>
            <source>HardMix_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Harte Mischung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Farbe des Ergebnispixels entsteht durch Addieren der Farbwerte der Pixel. Erreicht die Summe in einem Kanal 255 oder mehr, erhält er den Wert 255, sonst 0. Daher haben Rot, Grün und Blau aller gemischten Pixel den Wert 0 oder 255. Die Pixelfarben werden so durch reines Rot, Grün, Blau, Cyan, Magenta, Gelb, Weiß oder Schwarz ersetzt, was eine Tontrennung ergibt.</translation>
        </message>
        <message>
            <source>Difference</source>
            <translation>Differenz</translation>
        </message>
        <message>
            <source>Difference_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Differenz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dieser Modus zeigt den Tonwertunterschied zwischen den Inhalten zweier Ebenen. Farben werden abhängig von der Helligkeit der Pixel der oberen und unteren Ebene umgekehrt. Ist die obere Ebene weiß, werden die Farben der unteren Ebene umgekehrt; ist sie schwarz, ändert sich nichts.</translation>
        </message>
        <message>
            <source>Exclusion</source>
            <translation>Ausschluss</translation>
        </message>
        <message>
            <source>Exclusion_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ausschluss&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie beim vorigen Modus hängt die Umkehrung der Farben von der Helligkeit der Pixel der oberen und unteren Ebene ab. Pixel mittlerer Farben erscheinen grau, der Kontrast sinkt. Mischen mit Weiß kehrt die Farben der unteren Ebene um, Mischen mit Schwarz hat keine Wirkung.</translation>
        </message>
        <message>
            <source>Subtract</source>
            <translation>Subtrahieren</translation>
        </message>
        <message>
            <source>Subtract_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtrahieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus ergibt sich die Farbe des Pixels aus der Differenz der Farbwerte der Pixel beider Ebenen. Ist das Ergebnis der Subtraktion negativ, wird das Pixel schwarz.</translation>
        </message>
        <message>
            <source>Divide</source>
            <translation>Dividieren</translation>
        </message>
        <message>
            <source>Divide_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dividieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Ergebnisfarbe entsteht durch Teilen der Farbwerte der unteren Pixel durch die Farbwerte der oberen Pixel. Wendet man auf ein Bild seine Kopie an, wird es vollständig weiß.</translation>
        </message>
        <message>
            <source>Hue</source>
            <translation>Farbton</translation>
        </message>
        <message>
            <source>Hue_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbton&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus erhalten die Ergebnispixel Helligkeit und Sättigung der unteren Ebene und den Farbton der oberen Ebene.</translation>
        </message>
        <message>
            <source>Saturation</source>
            <translation>Sättigung</translation>
        </message>
        <message>
            <source>Saturation_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sättigung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus erhalten die Ergebnispixel Helligkeit und Farbton der unteren Ebene und die Sättigung der oberen Ebene.</translation>
        </message>
        <message>
            <source>Color</source>
            <translation>Farbe</translation>
        </message>
        <message>
            <source>Color_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus erhalten die Ergebnispixel die Helligkeit der unteren Ebene sowie Farbton und Sättigung der Pixel der oberen Ebene. Der Modus eignet sich zum Tonen von Bildern.</translation>
        </message>
        <message>
            <source>Luminosity</source>
            <translation>Luminanz</translation>
        </message>
        <message>
            <source>Luminosity_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luminanz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus erhalten die Ergebnispixel Farbton und Sättigung der unteren Ebene und die Helligkeit der oberen Ebene.</translation>
        </message>
        <message>
            <source>Linear Height</source>
            <translation>Lineare Höhe</translation>
        </message>
        <message>
            <source>Height</source>
            <translation>Höhe</translation>
        </message>
    </context>
</TS>
