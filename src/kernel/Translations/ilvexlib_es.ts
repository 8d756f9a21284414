<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Opciones de corrección automática de color</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algoritmos</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Mejorar contraste monocromático</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Mejorar contraste por canal</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Colores de destino &amp;&amp; recorte</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Recorte de sombras</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Recorte de iluminaciones</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Guardar como predeterminado</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Restaurar predeterminados</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Coloración</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Brillo</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Curves</source>
        <translation>Curvas</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Modo curva</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Modo lápiz</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Sample in image to set black point</source>
        <translation>Haga clic en la imagen para fijar el punto negro</translation>
    </message>
    <message>
        <source>Sample in image to set gray point</source>
        <translation>Haga clic en la imagen para fijar el punto gris</translation>
    </message>
    <message>
        <source>Sample in image to set white point</source>
        <translation>Haga clic en la imagen para fijar el punto blanco</translation>
    </message>
    <message>
        <source>Sample in image to add curve point</source>
        <translation>Haga clic en la imagen para añadir un punto a la curva</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automático</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opciones...</translation>
    </message>
</context>
<context>
    <name>Adj_ExposureUIClass</name>
    <message>
        <source>Exposure</source>
        <translation>Exposición</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Desplazamiento</translation>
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
        <translation>Tono</translation>
    </message>
    <message>
        <source>SaturationColorize</source>
        <translation>Saturación</translation>
    </message>
    <message>
        <source>LighnessColorize</source>
        <translation>Luminosidad</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Tono</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturación</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Luminosidad</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Colorear</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Todos</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Rojos</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Amarillos</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdes</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cianes</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Azules</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentas</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturationUIClass</name>
    <message>
        <source>Colorize</source>
        <translation>Colorear</translation>
    </message>
</context>
<context>
    <name>Adj_LUTedit_UIClass</name>
    <message>
        <source>LUT Editor</source>
        <translation>Editor de LUT</translation>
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
        <translation>Datos de texto</translation>
    </message>
    <message>
        <source>Luminance correction of current node</source>
        <translation>Corrección de luminancia del nodo actual</translation>
    </message>
    <message>
        <source>0,0</source>
        <translation>0,0</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Comentarios</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>Creado por</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Nombre de archivo:</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>Todos los canales</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Clear state by setting linear data</source>
        <translation>Borrar el estado con datos lineales</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Restore of initial state</source>
        <translation>Restaurar el estado inicial</translation>
    </message>
    <message>
        <source>Color Model</source>
        <translation>Modelo de color</translation>
    </message>
    <message>
        <source>Node Grid Size</source>
        <translation>Tamaño de la cuadrícula de nodos</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleccionar</translation>
    </message>
    <message>
        <source>Deselect all grid nodes</source>
        <translation>Deseleccionar todos los nodos de la cuadrícula</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Select all grid nodes</source>
        <translation>Seleccionar todos los nodos de la cuadrícula</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Método</translation>
    </message>
    <message>
        <source>Interpolation method</source>
        <translation>Método de interpolación</translation>
    </message>
    <message>
        <source>Trilinear</source>
        <translation>Trilineal</translation>
    </message>
    <message>
        <source>Tetrahedral</source>
        <translation>Tetraédrica</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Nivel</translation>
    </message>
    <message>
        <source>0x0</source>
        <translation>0x0</translation>
    </message>
    <message>
        <source>Sizes</source>
        <translation>Tamaños</translation>
    </message>
    <message>
        <source>Write to file</source>
        <translation>Escribir en archivo</translation>
    </message>
    <message>
        <source>Make Hald Image and write to file</source>
        <translation>Crear una imagen Hald y escribirla en un archivo</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Calidad</translation>
    </message>
    <message>
        <source>1D:</source>
        <translation>1D:</translation>
    </message>
    <message>
        <source>Curve table size</source>
        <translation>Tamaño de la tabla de curva</translation>
    </message>
    <message>
        <source>3D:</source>
        <translation>3D:</translation>
    </message>
    <message>
        <source>Cube dimension</source>
        <translation>Dimensión del cubo</translation>
    </message>
    <message>
        <source>RGB (0,0,0)</source>
        <translation>RGB (0,0,0)</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>Exportar LUT</translation>
    </message>
    <message>
        <source>Export LUT to specified file</source>
        <translation>Exportar la LUT al archivo indicado</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Exit without saving</source>
        <translation>Salir sin guardar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Exit with saving to preset</source>
        <translation>Salir guardando el ajuste preestablecido</translation>
    </message>
    <message>
        <source>No data to save</source>
        <translation>No hay datos que guardar</translation>
    </message>
    <message>
        <source>Preset name not specified</source>
        <translation>No se ha indicado el nombre del ajuste preestablecido</translation>
    </message>
    <message>
        <source>File name not specified</source>
        <translation>No se ha indicado el nombre de archivo</translation>
    </message>
    <message>
        <source>Invalid preset name</source>
        <translation>Nombre de ajuste preestablecido no válido</translation>
    </message>
    <message>
        <source>Overwrite preset?</source>
        <translation>¿Sobrescribir el ajuste preestablecido?</translation>
    </message>
    <message>
        <source>Error during saving of file</source>
        <translation>Error al guardar el archivo</translation>
    </message>
    <message>
        <source>Save to Hald image</source>
        <translation>Guardar como imagen Hald</translation>
    </message>
    <message>
        <source>Error: cube size is not the square of hald-level</source>
        <translation>Error: el tamaño del cubo no es el cuadrado del nivel Hald</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Levels</source>
        <translation>Niveles</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Niveles de entrada</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Niveles de salida</translation>
    </message>
    <message>
        <source>Sample in image to set white point</source>
        <translation>Haga clic en la imagen para fijar el punto blanco</translation>
    </message>
    <message>
        <source>Sample in image to set gray point</source>
        <translation>Haga clic en la imagen para fijar el punto gris</translation>
    </message>
    <message>
        <source>Sample in image to set black point</source>
        <translation>Haga clic en la imagen para fijar el punto negro</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automático</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opciones...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Posterize</source>
        <translation>Posterizar</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Niveles</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Umbral</translation>
    </message>
</context>
<context>
    <name>Adj_VibranceSaturationUIClass</name>
    <message>
        <source>Vibrance</source>
        <translation>Intensidad</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturación</translation>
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
        <translation>Imágenes Hald</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>HueSaturation</source>
        <translation>Tono/saturación</translation>
    </message>
    <message>
        <source>ColorBalance</source>
        <translation>Equilibrio de color</translation>
    </message>
    <message>
        <source>PhotoFilter</source>
        <translation>Filtro de fotografía</translation>
    </message>
    <message>
        <source>GradientMapSolid</source>
        <translation>Mapa de degradado</translation>
    </message>
    <message>
        <source>GradientMapNoise</source>
        <translation>Mapa de degradado de ruido</translation>
    </message>
    <message>
        <source>SelectiveColor</source>
        <translation>Corrección selectiva</translation>
    </message>
    <message>
        <source>Levels_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Niveles&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fija el punto negro, el punto blanco y la gamma de los medios tonos de la imagen o de un canal, con el intervalo de salida debajo.</translation>
    </message>
    <message>
        <source>Curves_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Curvas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Reasigna los tonos mediante una curva de hasta dieciséis puntos, para el compuesto o para cada canal.</translation>
    </message>
    <message>
        <source>Brightness/Contrast_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Brillo/Contraste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aclara u oscurece la imagen y separa o agrupa sus tonos alrededor del centro.</translation>
    </message>
    <message>
        <source>Vibrance/Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidad/Saturación&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La intensidad aumenta la saturación de los colores apagados más que la de los intensos; la saturación cambia todos los colores por igual.</translation>
    </message>
    <message>
        <source>HueSaturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tono/saturación&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desplaza el tono y cambia la saturación y la luminosidad de todos los colores o de una gama de colores, o colorea la imagen.</translation>
    </message>
    <message>
        <source>ColorBalance_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Equilibrio de color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desplaza los colores de las sombras, los medios tonos y las iluminaciones hacia el cian o el rojo, el magenta o el verde, el amarillo o el azul.</translation>
    </message>
    <message>
        <source>Invert_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Invertir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sustituye cada valor de canal por su opuesto, como en un negativo fotográfico.</translation>
    </message>
    <message>
        <source>Threshold_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Umbral&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Convierte la imagen en blanco y negro puros: los píxeles más claros que el umbral pasan a blanco y los demás a negro.</translation>
    </message>
    <message>
        <source>Posterize_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Posterizar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Reduce cada canal al número de niveles tonales indicado.</translation>
    </message>
    <message>
        <source>Black&amp;&amp;White_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Blanco y negro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Convierte la imagen a gris con un peso propio para rojos, amarillos, verdes, cianes, azules y magentas, con tinte opcional.</translation>
    </message>
    <message>
        <source>PhotoFilter_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Filtro de fotografía&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aplica un filtro de color sobre la imagen, como un filtro delante del objetivo, conservando opcionalmente la luminosidad.</translation>
    </message>
    <message>
        <source>GradientMapSolid_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mapa de degradado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Asigna la luminosidad de la imagen a los colores de un degradado.</translation>
    </message>
    <message>
        <source>GradientMapNoise_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mapa de degradado de ruido&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Asigna la luminosidad de la imagen a un degradado aleatorio de colores dentro de los intervalos elegidos.</translation>
    </message>
    <message>
        <source>SelectiveColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Corrección selectiva&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cambia la cantidad de cian, magenta, amarillo y negro de una gama de colores sin afectar a las demás.</translation>
    </message>
    <message>
        <source>3DLUT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;LUT 3D&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Busca cada color en una tabla de colores tridimensional cargada desde un archivo .cube o .3dl.</translation>
    </message>
    <message>
        <source>Exposure_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Exposición&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cambia la exposición en pasos, el desplazamiento del negro y la gamma, como si la imagen se hubiera tomado con más o menos luz.</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Niveles</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curvas</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>Brillo/Contraste</translation>
    </message>
    <message>
        <source>Vibrance/Saturation</source>
        <translation>Intensidad/Saturación</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invertir</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Umbral</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizar</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Blanco y negro</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>LUT 3D</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposición</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Cannot create folder</source>
        <translation>No se puede crear la carpeta</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Valores por defecto</translation>
    </message>
</context>
<context>
    <name>ColorBalance</name>
    <message>
        <source>Cyan Red</source>
        <translation>Cian - Rojo</translation>
    </message>
    <message>
        <source>Magenta Green</source>
        <translation>Magenta - Verde</translation>
    </message>
    <message>
        <source>Yellow Blue</source>
        <translation>Amarillo - Azul</translation>
    </message>
    <message>
        <source>Green Magenta</source>
        <translation>Verde - Magenta</translation>
    </message>
    <message>
        <source>Blue Yellow</source>
        <translation>Azul - Amarillo</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Midtones</source>
        <translation>Medios tonos</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Iluminaciones</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Conservar luminosidad</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Componentes de color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cambie los componentes del color elegido. Puede mover los reguladores o escribir valores numéricos en los campos. Modelos de color disponibles: escala de grises, RGB, CMYK y Lab. Con un clic derecho se elige el modelo de color.</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Seleccionar color</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Superposición de colores</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Trazo</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Desenfoque</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Desplazar</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canales</translation>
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
        <translation>Fusionar si</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Esta capa</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Capa subyacente</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Pasar a través</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pasar a través&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo puede elegirse para un grupo de capas. Si se elige &lt;b&gt;Pasar a través&lt;/b&gt; en la lista de modos de fusión, las capas del grupo interactúan entre sí y con las capas inferiores de la forma habitual, como si no estuvieran agrupadas.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;No hay interacción entre la capa activa y la inferior: todos los píxeles de la capa superior se muestran como siempre. En este modo solo se puede fusionar ajustando la opacidad.</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Disolver</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Disolver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Actúa cuando la opacidad es inferior al 100 %. Al bajar la opacidad se ocultan al azar píxeles de la capa superior y en su lugar aparecen los de la capa inferior.</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Oscurecer</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Oscurecer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo la capa superior parece más oscura que la inferior. Los píxeles oscuros de la capa superior no cambian y el blanco se vuelve transparente.</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplicar</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Multiplicar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La capa superior oscurece la inferior. Los colores se combinan de forma que se vuelven más densos. La imagen se oscurece. El blanco se vuelve transparente.</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Subexponer color</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subexponer color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo el contraste aumenta al fusionar los píxeles más oscuros de la capa inferior con el color de la capa superior. Los píxeles blancos de la capa se vuelven transparentes. Las sombras son más intensas que en Multiplicar.</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>Subexposición lineal</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subexposición lineal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Funciona como &lt;b&gt;Subexponer color&lt;/b&gt; con un efecto más suave.</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>Color más oscuro</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color más oscuro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compara los píxeles de las capas superior e inferior y muestra los más oscuros.</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Aclarar</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aclarar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo las zonas claras de la capa superior sustituyen a las más oscuras de la capa inferior. Los píxeles claros de la capa superior no cambian y los negros se vuelven transparentes.</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Trama</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Trama&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La capa superior aclara la inferior según su luminosidad. El negro de la capa superior se vuelve transparente.</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Sobreexponer color</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sobreexponer color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo la imagen de la capa inferior se aclara reduciendo el contraste según el color de la capa superior. El negro de la capa superior se vuelve transparente. El efecto en las zonas claras es aún más fuerte que en Trama.</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Sobreexposición lineal</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sobreexposición lineal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Funciona como Sobreexponer color con menos efecto.</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>Color más claro</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color más claro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compara los píxeles de las capas superior e inferior y muestra los más claros.</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Superponer</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Superponer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo combina los efectos de Multiplicar y Trama al fusionar la capa superior con la inferior. El resultado depende de la luminosidad de los píxeles de las capas: si los píxeles de la capa inferior son más oscuros que los de la superior, la imagen se oscurece (Multiplicar); si son más claros, se aclara (Trama).</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luz suave</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz suave&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La imagen se aclara según la luminosidad de la capa superior. Si los píxeles de la capa superior son más claros que el gris neutro (50 %), la imagen se aclara; si son más oscuros, la capa inferior se oscurece. Si la capa superior es gris neutro (exactamente 50 %), no hay efecto.</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luz fuerte</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz fuerte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Como en el modo anterior, la imagen se oscurece (Multiplicar) donde los píxeles de la capa superior son más oscuros que el gris neutro y se aclara (Trama) donde son más claros. El contraste de los colores es mayor que en Luz suave. Si la capa superior es gris neutro (exactamente 50 %), no hay efecto.</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>Luz lineal</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz lineal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si el color del píxel de la capa superior es más claro que un gris al 50 %, la imagen se aclara al aumentar el brillo. Si es más oscuro que un gris al 50 %, la imagen se oscurece al reducir el brillo. Si la capa superior es gris al 50 %, no hay efecto.</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>Luz intensa</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz intensa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si el color del píxel de la capa superior es más oscuro que un gris al 50 %, la imagen se oscurece al aumentar el contraste. Si es más claro que un gris al 50 %, la imagen se aclara al reducir el contraste. Si la capa superior es gris al 50 %, no hay efecto.</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>Luz focal</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz focal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si el color del píxel de la capa superior es más claro que un gris al 50 %, se sustituyen los píxeles más oscuros de la capa inferior y los más claros no cambian. Si es más oscuro que un gris al 50 %, se sustituyen los píxeles más claros de la capa inferior y los más oscuros no cambian. El modo sirve para efectos especiales.</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>Mezcla definida</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mezcla definida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El color del píxel resultante se obtiene sumando los valores de color de los píxeles. Si la suma de un canal es 255 o más, recibe el valor 255; si no, 0. Así, en todos los píxeles fusionados los valores de rojo, verde y azul son 0 o 255. Los colores se sustituyen por rojo, verde, azul, cian, magenta, amarillo, blanco o negro puros, con un efecto de posterización.</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferencia</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Diferencia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo muestra la diferencia tonal entre el contenido de dos capas. Los colores se invierten según la luminosidad de los píxeles de las capas superior e inferior. Si la capa superior es blanca, los colores de la inferior se invierten; si es negra, no hay cambio.</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusión</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Exclusión&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Como en el modo anterior, la inversión del color depende de la luminosidad de los píxeles de las capas superior e inferior. Los píxeles de colores intermedios se muestran en gris, lo que reduce el contraste. Fusionar con blanco invierte los colores de la capa inferior; fusionar con negro no tiene efecto.</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Restar</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo el color final del píxel es la diferencia entre los valores de color de los píxeles de las capas. Si el resultado de la resta es negativo, el píxel se vuelve negro.</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividir</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dividir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El color resultante se obtiene dividiendo los valores de color de los píxeles inferiores entre los de los píxeles superiores. Si se aplica a una imagen su propia copia, queda completamente blanca.</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Tono</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tono&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo los píxeles resultantes toman la luminosidad y la saturación de la capa inferior y el tono de la capa superior.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturación</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Saturación&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo los píxeles resultantes toman la luminosidad y el tono de la capa inferior y la saturación de la capa superior.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo los píxeles resultantes conservan la luminosidad de la capa inferior y toman el tono y la saturación de los píxeles de la capa superior. Este modo sirve para virar imágenes.</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminosidad</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luminosidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo los píxeles resultantes toman el tono y la saturación de la capa inferior y la luminosidad de la capa superior.</translation>
    </message>
    <message>
        <source>Linear Height</source>
        <translation>Altura lineal</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>LinearHeight_HINT</source>
        <translation>La capa se compone como en el modo Normal.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <translation>La capa se compone como en el modo Normal.</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Abrir imagen</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Abrir imagen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón abre una imagen para procesarla. Un clic derecho en este botón muestra la lista de archivos recientes.&lt;br&gt;También puede arrastrar la imagen al área de trabajo del programa.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Guardar imagen como</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guardar imagen como&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón abre el cuadro de diálogo &lt;b&gt;Guardar como&lt;/b&gt; para guardar la imagen procesada.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imprimir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón abre el cuadro de diálogo &lt;b&gt;Imprimir&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ayuda&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los archivos de ayuda se copian en su equipo durante la instalación del programa.&lt;br&gt;Pulse este botón para abrir la ayuda del programa. El atajo de teclado es &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Acerca del programa</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Acerca del programa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón abre la ventana &lt;b&gt;Acerca del programa&lt;/b&gt;: el nombre y la versión del programa, su licencia y las formas de contactar con los desarrolladores.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aplicar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón aplica el resultado a la imagen y cierra el plugin.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preferencias&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón abre el cuadro de diálogo &lt;b&gt;Preferencias&lt;/b&gt; para cambiar las opciones del programa.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ejecutar</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ejecutar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón inicia el procesamiento de la imagen con los ajustes actuales. &lt;br&gt;Si cambia otros parámetros, pulse de nuevo el botón para procesar la imagen con los nuevos ajustes.</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cancelar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el botón para cerrar el plugin sin guardar los cambios.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Deshacer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use el botón para deshacer la última operación. Puede deshacer varias operaciones seguidas.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rehacer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use el botón para rehacer la última operación deshecha. Puede rehacer varias operaciones seguidas.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Procesamiento por lotes</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Procesamiento por lotes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón abre el cuadro de diálogo &lt;b&gt;Procesamiento por lotes&lt;/b&gt; para procesar automáticamente una serie de imágenes.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Compartir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón permite publicar imágenes desde el programa en las redes sociales.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Fondo</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Capa %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copia</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Grupo %1</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Punto de control %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Selección %1</translation>
    </message>
    <message>
        <source>Work Path</source>
        <translation>Trazado de trabajo</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Espacio de color incompatible</translation>
    </message>
    <message>
        <source>Empty LUT</source>
        <translation>LUT vacía</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>Importar LUT</translation>
    </message>
    <message>
        <source>3D LUT &quot;%1&quot;
already exist, override ?</source>
        <translation>La LUT 3D &quot;%1&quot;
ya existe. ¿Sobrescribirla?</translation>
    </message>
    <message>
        <source>Error copy the LUT file to:
&quot;%1&quot;</source>
        <translation>Error al copiar el archivo LUT en:
&quot;%1&quot;</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>Exportar LUT</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>El archivo de ajustes preestablecidos corresponde a otro efecto</translation>
    </message>
    <message>
        <source>Preset already exist</source>
        <translation>El ajuste preestablecido ya existe</translation>
    </message>
    <message>
        <source>Error parsing file, line: %1</source>
        <translation>Error al analizar el archivo, línea: %1</translation>
    </message>
    <message>
        <source>Error parsing file</source>
        <translation>Error al analizar el archivo</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Sombra paralela</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Extensión</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Layer Knocks Out</source>
        <translation>La capa cubre la sombra paralela</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>BaseEmboss</source>
        <translation>Relieve</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Bisel</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Chaflán</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Relieve</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacidad de sombra</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacidad de iluminación</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavidad</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitud</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profundidad</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Borde</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Detener</translation>
    </message>
</context>
<context>
    <name>Exposure</name>
    <message>
        <source>Exposure</source>
        <translation>Exposición</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Bad File Format</source>
        <translation>Formato de archivo no válido</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>No se puede abrir el archivo</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Cancelado por el usuario</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Excepción desconocida</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Tipos de imagen</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Seleccione el archivo que desea abrir</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Seleccione uno o varios archivos para abrir</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Capas</translation>
    </message>
    <message>
        <source>Paths</source>
        <comment>Attention</comment>
        <translation>Trazados</translation>
    </message>
    <message>
        <source>Selections</source>
        <comment>Attention</comment>
        <translation>Selecciones</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Espacio de color</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Profundidad de bits</translation>
    </message>
    <message>
        <source>Ilvex Info</source>
        <comment>Attention</comment>
        <translation>Información de Ilvex</translation>
    </message>
    <message>
        <source>Lost data</source>
        <comment>Attention</comment>
        <translation>Pérdida de datos</translation>
    </message>
    <message>
        <source>Writing to a file with the extension &apos;%1&apos; will lose the: %2,
Change the format to &apos;%3&apos;</source>
        <comment>Attention</comment>
        <translation>Al escribir en un archivo con la extensión &apos;%1&apos; se perderá: %2,
Cambie el formato a &apos;%3&apos;</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>¡Archivo dañado!</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>¡El archivo es secuencial!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>¡Error de escritura!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>¡La anchura de la imagen es cero!</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>¡Error de lectura!</translation>
    </message>
    <message>
        <source>The drawing has nothing to draw!</source>
        <translation>¡El dibujo no tiene nada que dibujar!</translation>
    </message>
    <message>
        <source>None of the drawing&apos;s pictures can be read!</source>
        <translation>¡No se puede leer ninguna de las imágenes del dibujo!</translation>
    </message>
    <message>
        <source>The drawing repeats its references too often!</source>
        <translation>¡El dibujo repite sus referencias demasiadas veces!</translation>
    </message>
    <message>
        <source>The drawing nests too deep!</source>
        <translation>¡El dibujo está anidado demasiado profundamente!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>¡Lectura más allá del final del archivo!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>¡Tamaño de bloque no válido!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>¡Error de posicionamiento!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>¡Error de CRC!</translation>
    </message>
    <message>
        <source>Missing &apos;IHDR&apos; chunk!</source>
        <translation>¡Falta el bloque &apos;IHDR&apos;!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>¡Falta el bloque &apos;IDAT&apos;!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>¡Falta el bloque &apos;IEND&apos;!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>¡La altura de la imagen es cero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>¡Profundidad de bits no válida!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>¡Tipo de color no válido!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>¡Método de compresión desconocido!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>¡Método de filtrado desconocido!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>¡Método de entrelazado desconocido!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>¡Tamaño de paleta no válido!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>¡Método de compresión del perfil desconocido!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Error de lectura</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>¡No se puede crear PsdFileStruct!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>¡Espacio de color no admitido!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>¡Profundidad de bits no admitida!</translation>
    </message>
    <message>
        <source>Unsupported encoding: %1</source>
        <translation>Codificación no admitida: %1</translation>
    </message>
    <message>
        <source>Missing &apos;svg&apos; section!</source>
        <translation>¡Falta la sección &apos;svg&apos;!</translation>
    </message>
    <message>
        <source>Floating point predictor</source>
        <translation>Predictor de coma flotante</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compresión no admitida: %1</translation>
    </message>
    <message>
        <source>Unsupported bit depth: %1</source>
        <translation>Profundidad de bits no admitida: %1</translation>
    </message>
    <message>
        <source>Windows Bitmap (*.bmp)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Mapa de bits de Windows (*.bmp)</translation>
    </message>
    <message>
        <source>High Dynamic Range Image File (*.hdr)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Imagen de alto rango dinámico (*.hdr)</translation>
    </message>
    <message>
        <source>Joint Photographic Experts Group (*.jpg *.jpeg)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Joint Photographic Experts Group (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>ILVEX Document (*.ilvex)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Documento de ILVEX (*.ilvex)</translation>
    </message>
    <message>
        <source>Open Document Image (*.odi)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Imagen OpenDocument (*.odi)</translation>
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
        <translation>Formato de Photoshop (*.psd)</translation>
    </message>
    <message>
        <source>Large Document Photoshop Format (*.psb)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Formato de documento grande de Photoshop (*.psb)</translation>
    </message>
    <message>
        <source>RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Imágenes RAW (*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)</translation>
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
        <translation>Imagen WebP (*.webp)</translation>
    </message>
    <message>
        <source>The image is too wide for run-length scanlines!</source>
        <translation>¡La imagen es demasiado ancha para líneas con codificación RLE!</translation>
    </message>
    <message>
        <source>Old-style JPEG whose scan runs on across strips is not supported!</source>
        <translation>¡No se admite el JPEG de estilo antiguo cuyo barrido continúa de una franja a otra!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>¡La imagen es demasiado grande!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>¡No se puede crear JpegFileStruct!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>¡Etiqueta TIFF no válida!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>¡No se puede crear TiffFileStruct!</translation>
    </message>
</context>
<context>
    <name>Gradient</name>
    <message>
        <source>Warning</source>
        <translation>Atención</translation>
    </message>
    <message>
        <source>Do you want to delete %1?</source>
        <translation>¿Eliminar %1?</translation>
    </message>
    <message>
        <source>Reverse Gradient</source>
        <translation>Invertir degradado</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>Nuevo degradado</translation>
    </message>
    <message>
        <source>Gradients Library Files</source>
        <translation>Archivos de biblioteca de degradados</translation>
    </message>
    <message>
        <source>Import Gradients Library</source>
        <translation>Importar biblioteca de degradados</translation>
    </message>
    <message>
        <source>Export Gradients Library</source>
        <translation>Exportar biblioteca de degradados</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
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
        <translation>Nuevo degradado</translation>
    </message>
    <message>
        <source>Delete Gradient</source>
        <translation>Eliminar degradado</translation>
    </message>
    <message>
        <source>Import Library</source>
        <translation>Importar biblioteca</translation>
    </message>
    <message>
        <source>Export Library</source>
        <translation>Exportar biblioteca</translation>
    </message>
    <message>
        <source>Gradients Library</source>
        <translation>Biblioteca de degradados</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>No se puede leer el archivo %1:
%2.</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>No se puede escribir el archivo %1:
%2.</translation>
    </message>
</context>
<context>
    <name>GradientMapNoise</name>
    <message>
        <source>Color model</source>
        <translation>Modelo de color</translation>
    </message>
    <message>
        <source>Channel1</source>
        <translation>Canal 1</translation>
    </message>
    <message>
        <source>Channel2</source>
        <translation>Canal 2</translation>
    </message>
    <message>
        <source>Channel3</source>
        <translation>Canal 3</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Aspereza</translation>
    </message>
    <message>
        <source>Random Seed</source>
        <translation>Semilla aleatoria</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>Tramado</translation>
    </message>
    <message>
        <source>Add transparency</source>
        <translation>Añadir transparencia</translation>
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
        <translation>Suavidad</translation>
    </message>
    <message>
        <source>Use alpha gradient</source>
        <translation>Usar degradado alfa</translation>
    </message>
</context>
<context>
    <name>Guidelines</name>
    <message>
        <source>Guidelines is locked</source>
        <translation>Las guías están bloqueadas</translation>
    </message>
</context>
<context>
    <name>GuidelinesUIClass</name>
    <message>
        <source>GuidelinesUI</source>
        <translation>Guías</translation>
    </message>
    <message>
        <source>Guidelines</source>
        <translation>Guías</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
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
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Cambiar</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HistoryComponent_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Historia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El panel Historia muestra la lista de todos los cambios hechos en un archivo. Al hacer clic en un elemento de la lista, el archivo vuelve a un estado anterior.</translation>
    </message>
    <message>
        <source>HistoryComponent_Thumbnail_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imagen original&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La miniatura de la imagen original. Junto a ella se muestra la información del archivo: nombre, tamaño (en píxeles), modo de color, perfil y fecha y hora de creación.</translation>
    </message>
    <message>
        <source>HistoryComponent_InfoLabel_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Información del archivo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Información del archivo: nombre, tamaño (en píxeles), modo de color, perfil y fecha de creación.</translation>
    </message>
    <message>
        <source>HistoryComponent_Tree_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Historia de cambios&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La historia de cambios es lineal: si vuelve a un estado intermedio y realiza una acción, todas las acciones posteriores de la lista se eliminan definitivamente, salvo los puntos de control (que pasan al principio de la lista). Al elegir &lt;b&gt;Abrir&lt;/b&gt; en la lista, el archivo vuelve a su estado inicial.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnFlipState_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Deshacer/rehacer estado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón alterna entre dos estados de la lista.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnEndGroup_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Salir del modo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón sale del modo de edición actual y aplica todos sus cambios.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnNewDoc_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nueva imagen a partir del estado actual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El comando crea un documento nuevo con los ajustes del paso de procesamiento actual.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnCheckpoint_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Punto de control&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El punto de control conserva el estado actual de una imagen sin guardar la historia de los cambios hechos en ella. Para cambiar el nombre de un punto de control, haga doble clic en su nombre, escriba un nombre nuevo y pulse &lt;b&gt;Intro&lt;/b&gt; en Windows o &lt;b&gt;Retorno&lt;/b&gt; en Mac.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnDelete_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar estados&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Al hacer clic en este botón se eliminan todos los estados situados debajo del seleccionado y todos los puntos de control pasan al principio de la lista. Si hay un punto de control seleccionado, se elimina ese punto de control.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnCollapse_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fusionar grupo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón combina todos los cambios en un solo estado y elimina la historia propia de cada elemento. Después, los elementos del grupo ya no se pueden editar por separado.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Nuevo documento a partir del estado actual</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Crear punto de control</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Eliminar estados</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Fusionar grupo</translation>
    </message>
    <message>
        <source>New Document</source>
        <translation>Nuevo documento</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Crear punto de control</translation>
    </message>
    <message>
        <source>Source for HistoryBrush</source>
        <translation>Origen del pincel de historia</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Fusionar grupo</translation>
    </message>
</context>
<context>
    <name>Ilvex::DataView::Navigator</name>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La imagen completa en miniatura; el marco indica la parte que muestra la ventana de imagen. Haga clic o arrastre en él para mover la vista; para hacer zoom, escriba o elija un factor en el campo o arrastre el regulador.</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navegador</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Acercar</translation>
    </message>
</context>
<context>
    <name>IlvexAngleParamClass</name>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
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
        <translation>Text1</translation>
    </message>
    <message>
        <source>Text2</source>
        <translation>Text2</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en la muestra de color para definir el color del resplandor en el selector de color.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Resplandor interior</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Contraer</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Rango</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Sombra interior</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Contraer</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
</context>
<context>
    <name>LUT</name>
    <message>
        <source>Choose 3DLUT file</source>
        <translation>Elegir archivo LUT 3D</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>Página web de %1</translation>
    </message>
    <message>
        <source>About ILVEX</source>
        <translation>Acerca de ILVEX</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>No help is installed. The help files are looked for in %1.</source>
        <translation>No hay ninguna ayuda instalada. Los archivos de ayuda se buscan en %1.</translation>
    </message>
    <message>
        <source>The help %1 is installed, but no program could open it.</source>
        <translation>La ayuda %1 está instalada, pero ningún programa ha podido abrirla.</translation>
    </message>
    <message>
        <source>The online tutorial %1 could not be opened in a web browser.</source>
        <translation>No se ha podido abrir el tutorial en línea %1 en un navegador web.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>píxeles</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>pulgadas</translation>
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
        <translation>puntos</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>picas</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>porcentaje</translation>
    </message>
    <message>
        <source>px</source>
        <comment>Short</comment>
        <translation>px</translation>
    </message>
    <message>
        <source>in</source>
        <comment>Short</comment>
        <translation>pulg</translation>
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
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Resplandor exterior</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Extensión</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Rango</translation>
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
        <translation>Color</translation>
    </message>
    <message>
        <source>outlineForeground_HINT</source>
        <translation>Haga clic para elegir el color del filtro</translation>
    </message>
    <message>
        <source>Lightness Coefficient</source>
        <translation>Densidad</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Conservar luminosidad</translation>
    </message>
    <message>
        <source>Warming Filter (85)</source>
        <translation>Filtro de calentamiento (85)</translation>
    </message>
    <message>
        <source>Warming Filter (LBA)</source>
        <translation>Filtro de calentamiento (LBA)</translation>
    </message>
    <message>
        <source>Warming Filter(81)</source>
        <translation>Filtro de calentamiento (81)</translation>
    </message>
    <message>
        <source>Cooling Filter (80)</source>
        <translation>Filtro de enfriamiento (80)</translation>
    </message>
    <message>
        <source>Cooling Filter (LBB)</source>
        <translation>Filtro de enfriamiento (LBB)</translation>
    </message>
    <message>
        <source>Cooling Filter (82)</source>
        <translation>Filtro de enfriamiento (82)</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rojo</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Naranja</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarillo</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cian</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Azul</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>Violeta</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Sepia</translation>
    </message>
    <message>
        <source>Deep Red (85)</source>
        <translation>Rojo intenso (85)</translation>
    </message>
    <message>
        <source>Deep Blue (85)</source>
        <translation>Azul intenso (85)</translation>
    </message>
    <message>
        <source>Deep Emerald (85)</source>
        <translation>Esmeralda intenso (85)</translation>
    </message>
    <message>
        <source>Deep Yellow (85)</source>
        <translation>Amarillo intenso (85)</translation>
    </message>
    <message>
        <source>Underwater</source>
        <translation>Subacuático</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>ajustes preestablecidos</translation>
    </message>
</context>
<context>
    <name>Profiles</name>
    <message>
        <source>Import profile</source>
        <translation>Importar perfil</translation>
    </message>
    <message>
        <source>Incompatible profile color space</source>
        <translation>Espacio de color del perfil incompatible</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
</context>
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Atención</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;No aplicar</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>&amp;No guardar</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Aplicar</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>¿Desea aplicar los cambios a %1?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>¿Desea aplicar los cambios?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>¿Desea guardar los cambios en %1?</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>¿Desea guardar los cambios?</translation>
    </message>
</context>
<context>
    <name>SampleTab</name>
    <message>
        <source>Fit To View</source>
        <translation>Ajustar a la vista</translation>
    </message>
    <message>
        <source>Fill View</source>
        <translation>Llenar la vista</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Satinado</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invertir</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Save as BMP:</source>
        <translation>Guardar como BMP:</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Invertir el orden de las filas</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Comprimir (RLE)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
</context>
<context>
    <name>SaveOptionsIlvexClass</name>
    <message>
        <source>SaveOptionsIlvex</source>
        <translation>Opciones de Ilvex</translation>
    </message>
    <message>
        <source>Save as Ilvex format:</source>
        <translation>Guardar en formato Ilvex:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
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
        <translation>Guardar como Jpeg:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Calidad</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Save as PNG:</source>
        <translation>Guardar como PNG:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelazado</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolución</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compresión</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>SaveOptionsPSD</source>
        <translation>Opciones de PSD</translation>
    </message>
    <message>
        <source>Save as PSD:</source>
        <translation>Guardar como PSD:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Capas</translation>
    </message>
    <message>
        <source>Paths</source>
        <translation>Trazados</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTGAClass</name>
    <message>
        <source>Save as TGA:</source>
        <translation>Guardar como TGA:</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Comprimir (RLE)</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Invertir el orden de las filas</translation>
    </message>
    <message>
        <source>Packed</source>
        <translation>Empaquetado</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Calidad JPEG</translation>
    </message>
</context>
<context>
    <name>SaveOptionsWebpClass</name>
    <message>
        <source>Form</source>
        <translation>Opciones de WebP</translation>
    </message>
    <message>
        <source>Save as Webp:</source>
        <translation>Guardar como Webp:</translation>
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
        <translation>Sin pérdida</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Calidad</translation>
    </message>
</context>
<context>
    <name>SelectiveColorUIClass</name>
    <message>
        <source>Tone</source>
        <translation>Colores</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Rojos</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Amarillos</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdes</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cianes</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Azules</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentas</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>Blancos</translation>
    </message>
    <message>
        <source>Neutrals</source>
        <translation>Neutros</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>Negros</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cian</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Yallow</source>
        <translation>Amarillo</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Negro</translation>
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
        <translation>Relleno</translation>
    </message>
    <message>
        <source>Stroke</source>
        <translation>Trazo</translation>
    </message>
</context>
<context>
    <name>ShapesFillUIClass</name>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Color de fuente</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Alinear con capa</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Tramado</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
    </message>
    <message>
        <source>MotionAngle_HINT</source>
        <translation>El ángulo del degradado, en grados.</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavidad</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Valores por defecto</translation>
    </message>
</context>
<context>
    <name>ShapesStrokeUIClass</name>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Color de fuente</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Anchura</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Valores por defecto</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Definir el modo de vista de la imagen</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Intercambiar la imagen original y el resultado</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Cambiar el color de fondo de la ventana principal</translation>
    </message>
    <message>
        <source>Run color dialog</source>
        <translation>Abrir el selector de color</translation>
    </message>
    <message>
        <source>Set custom color</source>
        <translation>Definir color personalizado</translation>
    </message>
    <message>
        <source>Reset to default</source>
        <translation>Restablecer valor predeterminado</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Interior</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Exterior</translation>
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
        <translation>Á</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>End %1</source>
        <translation>Salir de %1</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Crear guía</translation>
    </message>
    <message>
        <source>Refresh Guidelines</source>
        <translation>Mover guía</translation>
    </message>
    <message>
        <source>Delete Guideline</source>
        <translation>Quitar guías</translation>
    </message>
    <message>
        <source>Changing Guidelines</source>
        <translation>Cambiar guías</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Borrar guías</translation>
    </message>
    <message>
        <source>Adjustment Property</source>
        <translation>Propiedad de ajuste</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Propiedad de fusión</translation>
    </message>
    <message>
        <source>Layer Effect Options</source>
        <translation>Opciones de efecto de capa</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Propiedad de capa de forma</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Rellenar</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Seleccionar</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Nueva capa</translation>
    </message>
    <message>
        <source>Layer Mask</source>
        <translation>Máscara de capa</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleccionar</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Alternar estado</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Deshacer %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rehacer %1</translation>
    </message>
    <message>
        <source>Position State</source>
        <translation>Posición del estado</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Rasterizar capa</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Combinar grupo</translation>
    </message>
    <message>
        <source>Merge Clipping Mask</source>
        <translation>Combinar máscara de recorte</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Combinar visibles</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Combinar todas las capas</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Combinar capas</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Pregunta, advertencia o mensaje</translation>
    </message>
</context>
<context>
    <name>WorkSpace</name>
    <message>
        <source>Guidelines Dialog...</source>
        <translation>Guías...</translation>
    </message>
    <message>
        <source>Guideline Delete</source>
        <translation>Eliminar guía</translation>
    </message>
    <message>
        <source>Lock Guidelines</source>
        <translation>Bloquear guías</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Borrar guías</translation>
    </message>
    <message>
        <source>GuidelinesDlg_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Guías&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Haga clic para abrir el cuadro de diálogo &lt;b&gt;Guías&lt;/b&gt;, donde puede crear guías nuevas y cambiar su posición.</translation>
    </message>
    <message>
        <source>GuidelineDelete_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar guía&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;El comando elimina la guía seleccionada.</translation>
    </message>
    <message>
        <source>LockGuidelines_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Bloquear guías&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Active la opción para bloquear las guías y evitar moverlas por accidente.</translation>
    </message>
    <message>
        <source>ClearGuidelines_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Borrar guías&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;El comando quita todas las guías.</translation>
    </message>
</context>
</TS>
