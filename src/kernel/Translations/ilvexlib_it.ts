<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_ExposureUIClass</name>
    <message>
        <source>Exposure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>HueColorize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SaturationColorize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LighnessColorize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Master</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Greens</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturationUIClass</name>
    <message>
        <source>Colorize</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_LUTedit_UIClass</name>
    <message>
        <source>LUT Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1D LUT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Luminance correction of current node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0,0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created by</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear state by setting linear data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore of initial state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Grid Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deselect all grid nodes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select all grid nodes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Method</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interpolation method</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trilinear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tetrahedral</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0x0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sizes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write to file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make Hald Image and write to file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1D:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curve table size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cube dimension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RGB (0,0,0)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Original</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export LUT to specified file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit without saving</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit with saving to preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No data to save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset name not specified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name not specified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid preset name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overwrite preset?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error during saving of file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save to Hald image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: cube size is not the square of hald-level</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Levels</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Posterize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Levels</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_VibranceSaturationUIClass</name>
    <message>
        <source>Vibrance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adjustment_LUT3D</name>
    <message>
        <source>3D LUTs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hald images</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>HueSaturation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ColorBalance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PhotoFilter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GradientMapSolid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GradientMapNoise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SelectiveColor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Levels_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curves_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brightness/Contrast_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vibrance/Saturation_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HueSaturation_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ColorBalance_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invert_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Posterize_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black&amp;&amp;White_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PhotoFilter_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GradientMapSolid_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GradientMapNoise_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SelectiveColor_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3DLUT_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exposure_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Levels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vibrance/Saturation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Cannot create folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorBalance</name>
    <message>
        <source>Cyan Red</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Magenta Green</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yellow Blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Green Magenta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blue Yellow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Midtones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Border</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About the program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Work Path</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Incompatible Color Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty LUT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D LUT &quot;%1&quot;
already exist, override ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error copy the LUT file to:
&quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset already exist</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spread</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer Knocks Out</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>BaseEmboss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Depth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Border</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Exposure</name>
    <message>
        <source>Exposure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Bad File Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image types</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paths</source>
        <comment>Attention</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selections</source>
        <comment>Attention</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ilvex Info</source>
        <comment>Attention</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lost data</source>
        <comment>Attention</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing to a file with the extension &apos;%1&apos; will lose the: %2,
Change the format to &apos;%3&apos;</source>
        <comment>Attention</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing &apos;IHDR&apos; chunk!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported encoding: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing &apos;svg&apos; section!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Floating point predictor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Windows Bitmap (*.bmp)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High Dynamic Range Image File (*.hdr)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Joint Photographic Experts Group (*.jpg *.jpeg)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ILVEX Document (*.ilvex)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Document Image (*.odi)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Portable Document Format (*.pdf)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Photoshop Format (*.psd)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Large Document Photoshop Format (*.psb)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scalable Vector Graphics (*.svg)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Truevision Graphics Adapter (*.tga)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tagged Image File Format (*.tif *.tiff)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web Picture (*.webp)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Gradient</name>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to delete %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reverse Gradient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gradients Library Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Gradients Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Gradients Library</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GradientLibrary</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Gradient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Library</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GradientMapNoise</name>
    <message>
        <source>Color model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Random Seed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add transparency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RGB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HSB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>B:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>H:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>L:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GradientMapSolid</name>
    <message>
        <source>Smoothness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use alpha gradient</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Guidelines</name>
    <message>
        <source>Guidelines is locked</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GuidelinesUIClass</name>
    <message>
        <source>GuidelinesUI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guidelines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HistoryComponent_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HistoryComponent_Thumbnail_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HistoryComponent_InfoLabel_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HistoryComponent_Tree_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HistoryComponent_btnFlipState_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HistoryComponent_btnEndGroup_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HistoryComponent_btnNewDoc_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HistoryComponent_btnCheckpoint_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HistoryComponent_btnDelete_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HistoryComponent_btnCollapse_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source for HistoryBrush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Ilvex::DataView::Navigator</name>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IlvexAngleParamClass</name>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IlvexDualParamClass</name>
    <message>
        <source>IlvexDualParam</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choke</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Range</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choke</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LUT</name>
    <message>
        <source>Choose 3DLUT file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About ILVEX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>inches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>picas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>percent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>px</source>
        <comment>Short</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>in</source>
        <comment>Short</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm</source>
        <comment>Short</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cm</source>
        <comment>Short</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pt</source>
        <comment>Short</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pc</source>
        <comment>Short</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spread</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Range</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PhotoFilter</name>
    <message>
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>outlineForeground_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lightness Coefficient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warming Filter (85)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warming Filter (LBA)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warming Filter(81)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cooling Filter (80)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cooling Filter (LBB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cooling Filter (82)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Green</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Violet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deep Red (85)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deep Blue (85)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deep Emerald (85)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deep Yellow (85)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underwater</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Profiles</name>
    <message>
        <source>Import profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incompatible profile color space</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SampleTab</name>
    <message>
        <source>Fit To View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill View</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Satin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invert</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Save as BMP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsIlvexClass</name>
    <message>
        <source>SaveOptionsIlvex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as Ilvex format:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Save as Jpeg:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Save as PNG:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compression</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>SaveOptionsPSD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as PSD:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paths</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsTGAClass</name>
    <message>
        <source>Save as TGA:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Packed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsWebpClass</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as Webp:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EXIF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ICC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SelectiveColorUIClass</name>
    <message>
        <source>Tone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Greens</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Neutrals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yallow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Relative</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShapesFillUIClass</name>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dither</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MotionAngle_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShapesStrokeUIClass</name>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run color dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set custom color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset to default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>A</source>
        <comment>angle</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>End %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh Guidelines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Guideline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changing Guidelines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjustment Property</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer Effect Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WorkSpace</name>
    <message>
        <source>Guidelines Dialog...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guideline Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock Guidelines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GuidelinesDlg_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GuidelineDelete_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LockGuidelines_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ClearGuidelines_HINT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
