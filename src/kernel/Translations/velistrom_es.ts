<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Fuerza, %</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fuerza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuánto recupera cada pasada del pincel la imagen original y su opacidad.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fuerza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuánta opacidad quita cada pasada del pincel.</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Nueva selección</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Añadir a la selección</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Restar de la selección</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Intersecar con la selección</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Desvanecer</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Suavizado</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>Desde el centro</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Proporción fija</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Tamaño fijo</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Anchura</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Altura</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desvanecer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza el borde de la forma dibujada: el radio del desenfoque (sigma) en píxeles de la imagen; 0 mantiene un borde duro.</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Suavizado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza el borde de la elipse, del contorno a mano alzada o del polígono con píxeles parcialmente seleccionados.</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desde el centro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El punto donde empieza el arrastre pasa a ser el centro del rectángulo o de la elipse en lugar de su esquina.</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Estilo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Normal sigue libremente el puntero; Proporción fija mantiene la relación de anchura y altura indicada abajo; Tamaño fijo dibuja la anchura y la altura indicadas abajo, en píxeles de la imagen.</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anchura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El término de anchura de la proporción fija, o la anchura fija en píxeles de la imagen.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Altura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El término de altura de la proporción fija, o la altura fija en píxeles de la imagen.</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nueva selección&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La forma dibujada sustituye a la selección. Arrastre la selección para moverla; las teclas de flecha también la mueven.</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Añadir a la selección&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La forma dibujada se añade a la selección. Mantenga pulsada Mayús al empezar a dibujar para usar este modo.</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restar de la selección&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La forma dibujada se resta de la selección. Mantenga pulsada Alt al empezar a dibujar para usar este modo.</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intersecar con la selección&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Solo lo que cubren a la vez la forma dibujada y la selección queda seleccionado. Mantenga pulsadas Mayús y Alt para usar este modo.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>La capa no contiene datos de imagen: no se puede dibujar una selección en ella.</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>ChromaKeyColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Defina con tres muestras de color los colores que deben eliminarse. Haga clic en una muestra para activar el cuentagotas y tomar un color de la imagen. Haga doble clic en una muestra para abrir el selector de color. Un clic derecho en una muestra la vacía.</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>Colores</translation>
    </message>
    <message>
        <source>UseLuminance_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fondo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elija el tipo de fondo de la imagen. Según la opción elegida, el programa usa distintos métodos para eliminar píxeles.&lt;br&gt;Use la opción &lt;b&gt;Uniforme&lt;/b&gt; para eliminar fondos de un solo color, como en las imágenes de pantalla azul o verde.&lt;br&gt;Use la opción &lt;b&gt;No uniforme&lt;/b&gt; para imágenes con un fondo irregular.&lt;br&gt;La opción &lt;b&gt;Degradado&lt;/b&gt; sirve para eliminar fondos degradados.</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Fondo</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>Uniforme</translation>
    </message>
    <message>
        <source>Non-Uniform</source>
        <translation>No uniforme</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Degradado</translation>
    </message>
    <message>
        <source>RemoveLeave_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colores a eliminar/Colores a conservar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuanto mayor es el valor de &lt;b&gt;Colores a eliminar&lt;/b&gt;, más matices del color indicado se eliminan de la imagen.&lt;br&gt;Cuanto mayor es el valor de &lt;b&gt;Colores a conservar&lt;/b&gt;, más matices del color indicado permanecen en la imagen.&lt;br&gt;El intervalo entre ambos parámetros determina el número de píxeles que se vuelven semitransparentes.</translation>
    </message>
    <message>
        <source>Remove Less</source>
        <translation>Colores a eliminar</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>Colores a conservar</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Recuperación de bordes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El parámetro sustituye los colores de los píxeles semitransparentes de los bordes del fragmento por los colores de los píxeles opacos vecinos.</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Recuperación de bordes</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desaturación&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El parámetro reduce la saturación de los píxeles semitransparentes de los bordes del objeto recortado.</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Desaturación</translation>
    </message>
    <message>
        <source>SmartBlur_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desenfoque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El parámetro desenfoca los bordes del fragmento.</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>Desenfoque</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de vista&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elija cómo mostrar la selección o el objeto en la ventana de imagen.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>BlurRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radio de desenfoque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza toda la transparencia del objeto recortado con un desenfoque gaussiano de este radio (en píxeles); 0 la mantiene nítida. Ajustarlo desactiva &lt;b&gt;Desenfoque&lt;/b&gt;, y viceversa.</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>Radio de desenfoque</translation>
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
        <translation>Escala de grises</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>Mapa tricolor</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Máscara</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>Máscara invertida</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>Sobre negro</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>Sobre blanco</translation>
    </message>
    <message>
        <source>On Background</source>
        <translation>Fondo personalizado</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selección rectangular&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arrastre sobre la imagen para seleccionar una zona rectangular; arrastre dentro de una selección para moverla. Mantenga pulsada Mayús para añadir a la selección, Alt para restar de ella y ambas para conservar la intersección. Haga clic con el botón derecho para ver las opciones de la herramienta.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selección elíptica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arrastre sobre la imagen para seleccionar una zona elíptica; arrastre dentro de una selección para moverla. Mantenga pulsada Mayús para añadir a la selección, Alt para restar de ella y ambas para conservar la intersección. Haga clic con el botón derecho para ver las opciones de la herramienta.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selección a mano alzada&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mantenga pulsado el botón izquierdo y dibuje a mano el contorno de la zona; al soltar el botón se cierra. Mantenga pulsada Mayús para añadir a la selección, Alt para restar de ella y ambas para conservar la intersección.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selección poligonal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic para colocar las esquinas de un polígono y doble clic para cerrarlo. Mantenga pulsada Mayús para añadir a la selección, Alt para restar de ella y ambas para conservar la intersección.</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desplaza la parte visible de la imagen en la ventana. Para mover la imagen, sitúe el puntero sobre ella, pulse el botón izquierdo y, sin soltarlo, mueva la imagen en la ventana.&lt;br&gt;También puede mantener pulsada la barra espaciadora y arrastrar la imagen con el botón izquierdo del ratón.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta cambia la escala de la imagen. Trace un rectángulo manteniendo pulsado el botón izquierdo del ratón: esa zona se amplía al tamaño de la ventana de imagen.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>Panel de control</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Otras herramientas</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Comandos</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>Modo manual</translation>
    </message>
    <message>
        <source>Apply Image</source>
        <translation>Aplicar imagen</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Abrir proyecto</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Guardar proyecto</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Herramienta Mano</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Herramienta Zoom</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Acercar</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Reducir pincel</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Aumentar pincel</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>Borrar selección</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>Borrar fuera de la selección</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleccionar</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <source>Object Selection</source>
        <translation>Selección de objeto</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Selección rápida</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Siguiente herramienta de selección</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pincel mágico</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pincel de restauración</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>Pincel borrador</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pincel de desenfoque</translation>
    </message>
    <message>
        <source>Desaturate Brush</source>
        <translation>Pincel de desaturación</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>Cuentagotas Conservar</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>Cuentagotas Eliminar</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>Cambiar cuentagotas</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>Bajo el panel de ajustes</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Bajo la ventana de imagen</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Escala de la interfaz</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema de la interfaz</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Zoom inicial</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajustar a la vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Archivos recientes</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Panel de ayuda</translation>
    </message>
    <message>
        <source>Auto Point Selection AI</source>
        <translation>Selección por puntos automática (IA)</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bloquear el panel de control</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Atajos de teclado</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>La lista admite como máximo 5 colores.</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Enmascaramiento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elija una herramienta a la izquierda y marque el motivo: píntelo con el pincel Selección rápida, o dibuje una selección a su alrededor y borre lo que queda fuera (Ctrl+Supr). Señale cualquier control para leer aquí su función. Pulse OK (Ctrl+S) para devolver la imagen enmascarada.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Error al devolver los datos de imagen a la aplicación anfitriona</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>Enmascaramiento</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Drop Area Pencil</source>
        <translation>Lápiz de zona a eliminar</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>Lápiz de zona de transición</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>Lápiz de zona a conservar</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>Borrador de trazos</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Selección rápida</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pincel mágico</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pincel de restauración</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>Pincel borrador</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pincel de desenfoque</translation>
    </message>
    <message>
        <source>Desaturation Brush</source>
        <translation>Pincel de desaturación</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>Colores a conservar</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>Colores a eliminar</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>Cuentagotas Conservar</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>Cuentagotas Eliminar</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>Eliminar color</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colores a conservar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los colores de esta lista se incluyen en la selección.&lt;br&gt;Haga clic en el icono del cuentagotas para activar la herramienta y luego en un punto de la imagen.</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colores a eliminar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los colores de esta lista se excluyen de la selección.&lt;br&gt;Haga clic en el icono del cuentagotas para activar la herramienta y luego en un punto de la imagen.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cuentagotas Conservar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use el cuentagotas para elegir los colores que deben conservarse. Aparecerán en la lista &lt;b&gt;Colores a conservar&lt;/b&gt;. Para elegir un color, haga clic en el icono del cuentagotas para activar la herramienta y luego en un punto de la imagen.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cuentagotas Eliminar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use el cuentagotas para elegir los colores que deben eliminarse. Aparecerán en la lista &lt;b&gt;Colores a eliminar&lt;/b&gt;. Para elegir un color, haga clic en el icono del cuentagotas para activar la herramienta y luego en un punto de la imagen.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el icono para eliminar de la lista el color elegido. Con la tecla Ctrl puede elegir varios colores. El menú que se abre con un clic derecho en la lista permite vaciarla.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el icono para eliminar de la lista el color elegido. Con la tecla Ctrl puede elegir varios colores. El menú que se abre con un clic derecho en la lista permite vaciarla.</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cargar proyecto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abre un proyecto guardado: los trazos, las listas de colores y los ajustes de una sesión anterior.</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guardar proyecto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda los trazos, las listas de colores y los ajustes en un archivo de proyecto para continuar el trabajo más tarde.</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mostrar trazos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra u oculta los trazos de lápiz sobre la imagen.</translation>
    </message>
    <message>
        <source>btnChroma_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Chroma key&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Recorta un objeto fotografiado ante un fondo de color liso eliminando el color del fondo.</translation>
    </message>
    <message>
        <source>btnRefine_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Perfeccionar bordes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Actúa sobre los bordes del resultado: marque el pelo, el pelaje y otros bordes finos o semitransparentes para que se calculen con detalle.</translation>
    </message>
    <message>
        <source>btnBackground_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fondo personalizado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra el resultado sobre un fondo de su elección para valorar cómo encaja el recorte.</translation>
    </message>
    <message>
        <source>btnAuto_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La máscara se calcula a partir de sus trazos de lápiz. Marque las zonas a conservar y a eliminar y luego inicie el cálculo.</translation>
    </message>
    <message>
        <source>btnManual_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Manual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los pinceles modifican la máscara directamente donde pinta, sin un nuevo cálculo.</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Centro de aprendizaje&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra junto a la imagen consejos sobre el uso de las herramientas.</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápiz de zona a conservar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre las partes de la imagen que desea conservar.</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápiz de zona a eliminar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre las partes de la imagen que desea eliminar.</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápiz de zona de transición&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre los bordes donde el objeto y el fondo se mezclan, como el pelo, el pelaje o el humo; allí la máscara se calcula con detalle.</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Borrador de trazos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Borra los trazos de lápiz donde pinta; la imagen en sí no cambia.</translation>
    </message>
    <message>
        <source>BTN_SMART_POINT_SELECTION_TOOL</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selección por puntos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el objeto para seleccionarlo; cada clic añade la zona alrededor del punto.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selección rápida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre una zona: la selección crece hasta los bordes de los colores similares alrededor del pincel.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel mágico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre el resultado: bajo el pincel, los colores a conservar se vuelven opacos y los colores a eliminar, transparentes.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel de desenfoque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza los bordes de la máscara bajo el pincel.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel borrador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Vuelve transparente la imagen bajo el pincel.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_DESATURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel de desaturación&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quita bajo el pincel el color de los halos que dejó el fondo anterior.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel de restauración&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Recupera bajo el pincel la imagen original y su opacidad.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imagen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dibuje sobre la imagen con la herramienta activa. Mantenga pulsada la barra espaciadora y arrastre para mover la vista.</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La imagen completa en miniatura: arrastre el marco para elegir la parte que muestra la vista.</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Prioridad de bordes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Con qué precisión el límite de la máscara sigue los bordes detectados en la imagen.</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Buscar zonas similares&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Busca también zonas de los colores marcados en otras partes de la imagen, por ejemplo el fondo que se ve a través de los huecos del objeto.</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Redondeo de máscara&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuánto se redondea la máscara: los valores altos dan bordes más suaves y redondeados.</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Enfocar bordes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aumenta el contraste de los bordes de la máscara, de modo que las transiciones suaves se vuelven más duras.</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuánto detalle fino se conserva en las zonas de transición: hacia la derecha, las partes semitransparentes se vuelven más opacas; hacia la izquierda, más transparentes.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cargar lista de colores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lee de un archivo los colores a conservar y a eliminar.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guardar lista de colores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda en un archivo los colores a conservar y a eliminar para usarlos con otras imágenes.</translation>
    </message>
    <message>
        <source>COMPLEX_TRANSITION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transición&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Para cada color a conservar: hasta qué punto el pincel mágico considera los matices parecidos como ese color.</translation>
    </message>
    <message>
        <source>COMPLEX_WEIGHT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Peso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Para cada color a conservar: cuánto cuenta frente a los colores a eliminar cuando decide el pincel mágico. Se muestra mientras el pincel usa pesos.</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de vista&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abre las opciones de visualización del resultado: sobre un fondo transparente o de color, como máscara en escala de grises o como mapa tricolor. También se abre con un clic derecho en el botón.</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fondo transparente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra el objeto recortado; las zonas eliminadas son transparentes (se muestran como un tablero de ajedrez).</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fondo de color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra el objeto recortado sobre un color de fondo liso. Señale el botón para elegir el color.</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Máscara en escala de grises&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra la máscara en escala de grises: el blanco se conserva, el negro se elimina y el gris es semitransparente.</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mapa tricolor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra la máscara en tres tonos: las zonas que se conservan, las que se eliminan y la transición entre ellas.</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parámetros</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historia</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>Cargar proyecto</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Guardar proyecto</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Mostrar trazos</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <translation>Chroma key</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <translation>Perfeccionar bordes</translation>
    </message>
    <message>
        <source>User&apos;s Background</source>
        <translation>Fondo personalizado</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>Centro de aprendizaje</translation>
    </message>
    <message>
        <source>PointSelection</source>
        <translation>Selección por puntos</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Color de fondo</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>Cargar lista de colores</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>Guardar lista de colores</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>Prioridad de bordes</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>Buscar zonas similares</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>Redondeo de máscara</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>Enfocar bordes</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>Sensibilidad</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Valores por defecto</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transición</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Peso</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>¿Cómo se hace?</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>Cambiar el modo de vista...</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>Mostrar fondo transparente</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>Mostrar fondo de color</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>Mostrar máscara en escala de grises</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>Mostrar mapa tricolor</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Source image has no alpha channel</source>
        <translation>La imagen de origen no tiene canal alfa</translation>
    </message>
    <message>
        <source>Source image has read-only alpha channel</source>
        <translation>El canal alfa de la imagen de origen es de solo lectura</translation>
    </message>
    <message>
        <source>Source image load error</source>
        <translation>Error al cargar la imagen de origen</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Borrar todo</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Unknown preset file format, can&apos;t get a image info</source>
        <translation>Formato de archivo de ajustes preestablecidos desconocido, no se puede leer la información de la imagen</translation>
    </message>
    <message>
        <source>This preset file from image with another size</source>
        <translation>Este archivo de ajustes preestablecidos procede de una imagen de otro tamaño</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>Error al cargar el ajuste preestablecido</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>Error al guardar el ajuste preestablecido</translation>
    </message>
    <message>
        <source>Error opening %1:
%2</source>
        <translation>Error al abrir %1:
%2</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>View Mode:</source>
        <translation>Modo de vista:</translation>
    </message>
    <message>
        <source>Plus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Perfeccionar radio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta permite definir con más precisión la zona de perfeccionamiento del borde de la selección o de la máscara (zona azul).</translation>
    </message>
    <message>
        <source>Minus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restaurar borde&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta restaura la selección o la máscara original (zona roja).</translation>
    </message>
    <message>
        <source>Erase Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Borrador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La herramienta permite borrar trazos, tanto azules como rojos.</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>Dureza</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Redondear</translation>
    </message>
    <message>
        <source>Plus Refine Tool</source>
        <translation>Perfeccionar radio</translation>
    </message>
    <message>
        <source>Minus Refine Tool</source>
        <translation>Restaurar borde</translation>
    </message>
    <message>
        <source>Erase Refine Tool</source>
        <translation>Borrador</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Umbral</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transición</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Desvanecer</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Desplazar</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>SelectionOrMask_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zona que ajustar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Indique el tipo de zona que se va a cambiar. Elija &lt;strong&gt;Selección&lt;/strong&gt; para cambiar el contorno de la selección o &lt;strong&gt;Recorte&lt;/strong&gt; para retocar los bordes del objeto recortado.</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de vista&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elija cómo mostrar la selección o el objeto.</translation>
    </message>
    <message>
        <source>ToolSize_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamaño&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La anchura máxima de una línea trazada con el pincel (en píxeles).</translation>
    </message>
    <message>
        <source>Tool Hardness_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El grado de desenfoque del borde exterior del pincel.</translation>
    </message>
    <message>
        <source>StrokeVisibility_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mostrar selección&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si la casilla está activada, la selección se muestra siempre. Si está desactivada, la selección solo se muestra al editar y permanece oculta el resto del tiempo.</translation>
    </message>
    <message>
        <source>EdgeRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El parámetro define la anchura de la zona alrededor de la selección o del recorte donde se aplica el perfeccionamiento del borde.</translation>
    </message>
    <message>
        <source>Threshold_Transition_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Umbral&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;El parámetro define el intervalo de brillo o color de los píxeles que se eliminan al aumentar su valor.&lt;br&gt;&lt;br&gt;&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transición&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;El parámetro suaviza la transición dentro de la zona indicada.</translation>
    </message>
    <message>
        <source>Smooth_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Redondear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El parámetro redondea las esquinas de la zona y suaviza el contorno de la selección o de la máscara.</translation>
    </message>
    <message>
        <source>Feather_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desvanecer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El parámetro suaviza la transición entre la selección o el objeto y el fondo que lo rodea creando una zona semitransparente.</translation>
    </message>
    <message>
        <source>Contrast_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contraste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El parámetro hace más nítidos los bordes de la selección o del objeto.</translation>
    </message>
    <message>
        <source>Shift_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desplazar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El parámetro reduce o amplía la selección o el objeto dentro de la zona de transición cambiando la transparencia de los píxeles semitransparentes.</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Recuperación de bordes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El parámetro sustituye los colores de los píxeles semitransparentes de los bordes del fragmento por los colores de los píxeles opacos vecinos.</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desaturación&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El parámetro (solo para &lt;b&gt;Recorte&lt;/b&gt;) reduce la saturación de los píxeles semitransparentes de los bordes del objeto recortado.</translation>
    </message>
    <message>
        <source>ResetAll_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restablecer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se cancelan todos los cambios hechos en este modo y los parámetros vuelven a sus valores predeterminados.</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Ajustar:</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Recorte</translation>
    </message>
    <message>
        <source>Stroke Visibility</source>
        <translation>Mostrar selección</translation>
    </message>
    <message>
        <source>Edge Radius</source>
        <translation>Radio</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Recuperación de bordes</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selección</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>Modo de vista:</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>Dureza</translation>
    </message>
    <message>
        <source>Threshold / Transition</source>
        <translation>Umbral / Transición</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Redondear</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Desvanecer</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Desplazar</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Desaturación</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Marque las zonas que desea excluir (en rojo)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Marque las zonas que desea incluir (en azul)</translation>
    </message>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>Muy pocas marcas de exclusión (en rojo)</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>Muy pocas marcas de inclusión (en azul)</translation>
    </message>
    <message>
        <source>The included(blue) and excluded(red) marks lie on areas of the same colour, so they cannot be told apart. Please, mark areas whose colours differ, or mark closer to the edge between them</source>
        <translation>Las marcas de inclusión (en azul) y de exclusión (en rojo) están sobre zonas del mismo color, por lo que no se pueden distinguir. Marque zonas de colores distintos o marque más cerca del borde que las separa</translation>
    </message>
    <message>
        <source>The foreground layer or its mask is missing</source>
        <translation>Falta la capa de primer plano o su máscara</translation>
    </message>
    <message>
        <source>Image not preprocessed</source>
        <translation>La imagen no se ha preprocesado</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Marque las zonas que desea excluir (en rojo)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Marque las zonas que desea incluir (en azul)</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>Brush size</source>
        <translation>Tamaño del pincel</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Dureza del pincel</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Valores por defecto</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamaño del pincel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El diámetro del pincel en píxeles de la imagen. Arrastre el regulador o escriba un valor; el contorno sobre la imagen muestra el tamaño con el zoom actual.</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza del pincel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Qué parte del pincel pinta con toda la fuerza: al 100 % el disco entero; con valores menores, el borde se difumina hacia fuera.</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Valores por defecto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Devuelve los parámetros de la herramienta a sus valores iniciales.</translation>
    </message>
    <message>
        <source>STROKE_ERASE_MODE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Qué trazos borra el borrador de trazos: todos, o solo los rojos (eliminar), los verdes (transición) o los azules (conservar).</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Stroke erase tool</comment>
        <translation>Modo:</translation>
    </message>
    <message>
        <source>Erase All</source>
        <comment>Stroke erase tool</comment>
        <translation>Borrar todo</translation>
    </message>
    <message>
        <source>Erase red only</source>
        <comment>Stroke erase tool</comment>
        <translation>Borrar solo rojo</translation>
    </message>
    <message>
        <source>Erase green only</source>
        <comment>Stroke erase tool</comment>
        <translation>Borrar solo verde</translation>
    </message>
    <message>
        <source>Erase blue only</source>
        <comment>Stroke erase tool</comment>
        <translation>Borrar solo azul</translation>
    </message>
    <message>
        <source>DesaturBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fuerza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuánto acerca cada pasada del pincel los colores al gris. Al 100 %, los píxeles cubiertos pierden por completo su color.</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>Desenfoque</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desenfoque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El radio del desenfoque que el pincel aplica al borde de la máscara, en píxeles.</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Muestreo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si está activado, el pincel solo borra donde el color se parece al del punto donde empezó el trazo; la &lt;b&gt;Tolerancia&lt;/b&gt; fija cuánto debe parecerse.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Tolerancia</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Colores a conservar</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>Colores a eliminar</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilidad conservar/eliminar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los píxeles más cercanos a un color a eliminar que el valor izquierdo se vuelven transparentes; los más alejados que el valor derecho conservan su opacidad; entre ambos, la opacidad cambia gradualmente.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Sensibilidad</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aumenta o reduce la opacidad parcial que el pincel calcula entre los colores a conservar y a eliminar.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Limpiar</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Limpiar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El pincel solo elimina: los píxeles parecidos a un color a eliminar se vuelven más transparentes; nada se vuelve más opaco.</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Calcular</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Calcular&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El pincel calcula la opacidad a partir de ambas listas, aumentándola o reduciéndola.</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Reparar</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Reparar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El pincel solo restaura: los píxeles parecidos a un color a conservar se vuelven más opacos; nada se vuelve más transparente.</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>Ajuste fino</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ajuste fino&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cómo se convierte en opacidad la distancia a los colores a conservar y a eliminar.</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>Recuperar primer plano</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Recuperar primer plano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Corrige el color de los píxeles parcialmente transparentes y elimina el tinte del fondo. Disponible en el modo Calcular.</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Fuerza</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fuerza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Con qué fuerza se corrigen los colores de los píxeles parcialmente transparentes.</translation>
    </message>
    <message>
        <source>Use Lab</source>
        <translation>Usar Lab</translation>
    </message>
    <message>
        <source>COMPLEX_UseLab_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Usar Lab&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compara los colores en el espacio de color Lab, más cercano a cómo percibe el ojo las diferencias, en lugar de RGB.</translation>
    </message>
    <message>
        <source>Use Weights</source>
        <translation>Usar pesos</translation>
    </message>
    <message>
        <source>COMPLEX_UseWeights_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Usar pesos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aplica a los colores a conservar las prioridades fijadas en la lista.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Restar</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Reemplazar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El trazo crea una nueva selección en lugar de la actual.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Añadir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El trazo se añade a la selección actual.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El trazo se resta de la selección actual.</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolerancia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuánto puede diferir un color del color bajo el pincel para unirse a la selección. Con 0, el pincel solo selecciona lo que cubre.</translation>
    </message>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Comandos de selección&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abre los comandos de la selección actual: borrar la máscara dentro de la selección (Supr) o fuera de ella (Ctrl+Supr), invertir la selección (Ctrl+I) o deseleccionar (Ctrl+D).</translation>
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
        <translation>Selección rectangular</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Selección elíptica</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Selección a mano alzada</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Selección poligonal</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Perfeccionar bordes</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Herramienta Mano</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Herramienta Zoom</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>Mover selección</translation>
    </message>
    <message>
        <source>Process Velistrom</source>
        <translation>Procesamiento de Velistrom</translation>
    </message>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selección rectangular&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arrastre para seleccionar un rectángulo. Mantenga pulsada Mayús para un cuadrado y Alt para dibujar desde el centro.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selección elíptica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arrastre para seleccionar una elipse. Mantenga pulsada Mayús para un círculo y Alt para dibujar desde el centro.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selección a mano alzada&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arrastre para dibujar a mano alzada el contorno de la selección; al soltar el botón se cierra.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selección poligonal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic para colocar las esquinas de un polígono; haga doble clic o clic en la primera esquina para cerrarlo.</translation>
    </message>
</context>
<context>
    <name>Velistrom</name>
    <message>
        <source>Velistrom preset</source>
        <translation>Ajuste preestablecido de Velistrom</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>Cargar ajuste preestablecido desde</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>Guardar el ajuste preestablecido actual como</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Atajos de teclado</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Haga doble clic para cambiar un atajo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
</context>
</TS>
