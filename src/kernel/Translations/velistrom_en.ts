<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Strength, %</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How far each pass of the brush brings back the original image and its opacity.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How much opacity each pass of the brush removes.</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>New selection</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Include to selection</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Exclude from selection</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Intersect with selection</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Feather</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Antialias</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>From center</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Style</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Fixed ratio</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Fixed size</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Width</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Height</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Feather&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Softens the edge of the drawn shape: the blur radius (sigma) in image pixels; 0 keeps a hard edge.</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Antialias&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Smooths the edge of the ellipse, freehand outline or polygon with partly selected pixels.</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;From center&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The point where the drag starts becomes the centre of the rectangle or ellipse instead of its corner.</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Style&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Normal follows the pointer freely; Fixed ratio keeps the width to height ratio below; Fixed size draws the width and height below, in image pixels.</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Width&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The width term of the fixed ratio, or the fixed width in image pixels.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Height&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The height term of the fixed ratio, or the fixed height in image pixels.</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;New selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The drawn shape replaces the selection. Drag the selection to move it; the arrow keys move it too.</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Include to selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The drawn shape is added to the selection. Hold Shift for this mode while drawing starts.</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Exclude from selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The drawn shape is taken out of the selection. Hold Alt for this mode while drawing starts.</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intersect with selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Only what the drawn shape and the selection both cover stays selected. Hold Shift and Alt for this mode.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>The layer holds no image data: a selection cannot be drawn on it.</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>ChromaKeyColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Using three color plates, determine the colors that should be deleted. Click on a plate to activate the eyedropper tool and sample a color from the image. Double-click on a plate to call the color selection dialog. Right-click on a color plate to clear it.</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>Colors</translation>
    </message>
    <message>
        <source>UseLuminance_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Background&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Select a type of your image&apos;s background. Depending on the chosen option, the program will use different pixel removing methods.&lt;br&gt;Use the &lt;b&gt;Uniform&lt;/b&gt; option for removing monochrome backgrounds as in blue screen or green screen images.&lt;br&gt;Use the &lt;b&gt;Non-Uniform&lt;/b&gt; option for images with an uneven background.&lt;br&gt;The &lt;b&gt;Gradient&lt;/b&gt; option is intended for removing gradient backgrounds.</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>Uniform</translation>
    </message>
    <message>
        <source>Non-Uniform</source>
        <translation>Non-Uniform</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Gradient</translation>
    </message>
    <message>
        <source>RemoveLeave_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drop Colors/Keep Colors&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The higher the &lt;b&gt;Drop Colors&lt;/b&gt; value, the more shades of the specified color will be removed from the image.&lt;br&gt;The higher the &lt;b&gt;Keep Colors&lt;/b&gt; value, the more shades of the specified color remain in the image.&lt;br&gt;The range between these two parameters determines the number of pixels that become translucent.</translation>
    </message>
    <message>
        <source>Remove Less</source>
        <translation>Drop Colors</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>Keep Colors</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Edges Recovery&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter replaces the colors of semi-transparent pixels on the fragment&apos;s edges with the colors of neighboring opaque pixels.</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Edges Recovery</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desaturation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter decreases the color saturation of the semi-transparent pixels on the edges of the extracted object.</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Desaturation</translation>
    </message>
    <message>
        <source>SmartBlur_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Blur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter blurs the fragment&apos;s edges.</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>Blur</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;View Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choose how to display the selection/object in the Image Window.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>BlurRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Blur Radius&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Softens the whole transparency of the extracted object with a Gaussian blur of this radius (in pixels); 0 keeps it sharp. Setting it turns &lt;b&gt;Blur&lt;/b&gt; off, and the other way round.</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>Blur Radius</translation>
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
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>Trimap</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>Inverted Mask</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>On Black</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>On White</translation>
    </message>
    <message>
        <source>On Background</source>
        <translation>On Custom Background</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rectangle Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Drag across the image to select a rectangular area; drag inside a selection to move it. Hold Shift to add to the selection, Alt to subtract from it, both to keep the intersection. Right-click for the tool&apos;s options.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ellipse Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Drag across the image to select an elliptical area; drag inside a selection to move it. Hold Shift to add to the selection, Alt to subtract from it, both to keep the intersection. Right-click for the tool&apos;s options.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Freehand Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Hold the left button and draw the outline of the area by hand; releasing the button closes it. Hold Shift to add to the selection, Alt to subtract from it, both to keep the intersection.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Polygonal Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click to place the corners of a polygon and double-click to close it. Hold Shift to add to the selection, Alt to subtract from it, both to keep the intersection.</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hand&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scroll the displayed area of the image in the window. To move the image, put the cursor onto the image, press the left button and, keeping it pressed, move the image in the window.&lt;br&gt;Also you can press the spacebar on the keyboard and drag the image with the left mouse button.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool changes the image scale. Select the rectangular area while holding the left mouse button, and the scale of this area will increase to the size of the image window.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>Control Panel</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Other Tools</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Commands</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>Manual Mode</translation>
    </message>
    <message>
        <source>Apply Image</source>
        <translation>Apply Image</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Save Project</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Hand Tool</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom Tool</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Brush Size Decrement</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Brush Size Increment</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>Clear select</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>Clear out of select</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>All select</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverse select</translation>
    </message>
    <message>
        <source>Object Selection</source>
        <translation>Object Selection</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Quick Selection</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Next Selection Tool</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Magic Brush</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Restore Brush</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>Erase Brush</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Blur Brush</translation>
    </message>
    <message>
        <source>Desaturate Brush</source>
        <translation>Desaturate Brush</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>Keep Eyedropper</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>Drop Eyedropper</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>Switch Eyedropper</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>Under Settings Panel</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Under Image Window</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Interface Scale</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Interface Theme</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Initial Scale</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Fit to view</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Hints Panel</translation>
    </message>
    <message>
        <source>Auto Point Selection AI</source>
        <translation>Auto Point Selection AI</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Lock the Control Panel</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Hot Keys</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>You can use max 5 colors in the list.</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Masking&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choose a tool on the left and mark the subject: paint over it with the Quick Selection brush, or draw a selection around it and clear what lies outside (Ctrl+Delete). Point at any control to read what it does here. Press OK (Ctrl+S) to hand the masked image back.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Error saving image data back to host application</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>Masking</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Drop Area Pencil</source>
        <translation>Drop Area Pencil</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>Transition Area Pencil</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>Keep Area Pencil</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>Stroke Eraser</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Quick Selection</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Magic Brush</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Restore Brush</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>Erase opacity Brush</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Blur Brush</translation>
    </message>
    <message>
        <source>Desaturation Brush</source>
        <translation>Desaturation Brush</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>Keep Colors</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>Drop Colors</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>Keep Color Picker</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>Drop Color Picker</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>Delete Color</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Keep Colors&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The colors listed in this field will be included into the selection.&lt;br&gt;Click on the Eyedropper&apos;s icon to activate the tool, then click on a point on the image.</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drop Colors&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The colors listed in this field will be excluded from the selection.&lt;br&gt;Click on the Eyedropper&apos;s icon to activate the tool, then click on a point on the image.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Keep Color Picker&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use the eyedropper to select the colors that must be kept. They will be listed in the &lt;b&gt;Keep Colors&lt;/b&gt; field. To select a color, click on the eyedropper&apos;s icon to activate the tool, and then click on a point on the image.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drop Color Picker&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use the eyedropper to select the colors that must be deleted. They will be listed in the &lt;b&gt;Drop Colors&lt;/b&gt; field. To select a color, click on the eyedropper&apos;s icon to activate the tool, and then click on a point on the image.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Delete Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the icon to delete the chosen color from the list. You can select several colors with the Ctrl-key. It&apos;s possible to clear the list using the menu that shows by right clicking on the list.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Delete Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the icon to delete the chosen color from the list. You can select several colors with the Ctrl-key. It&apos;s possible to clear the list using the menu that shows by right clicking on the list.</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Load Project&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Opens a saved project: the strokes, color lists and settings of an earlier session.</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Save Project&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Saves the strokes, color lists and settings in a project file, so that you can go on with the work later.</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Show Stroke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Shows or hides the pencil strokes over the image.</translation>
    </message>
    <message>
        <source>btnChroma_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Chroma Key&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuts out an object shot against a plain colored backdrop by removing the backdrop&apos;s color.</translation>
    </message>
    <message>
        <source>btnRefine_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Refine Edges&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Works on the edges of the result: mark hair, fur and other fine or semi-transparent edges so that they are computed in detail.</translation>
    </message>
    <message>
        <source>btnBackground_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;User&apos;s Background&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Shows the result over a background of your choice, to judge how the cut-out fits it.</translation>
    </message>
    <message>
        <source>btnAuto_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The mask is computed from your pencil strokes. Mark the areas to keep and to drop, then run the computation.</translation>
    </message>
    <message>
        <source>btnManual_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Manual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brushes change the mask directly where you paint, without a new computation.</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Learning center&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Shows tips on how to use the tools beside the image.</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Keep Area Pencil&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Paint over the parts of the image to keep.</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drop Area Pencil&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Paint over the parts of the image to remove.</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transition Area Pencil&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Paint over the edges where object and background blend, such as hair, fur or smoke; there the mask is computed in detail.</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stroke Eraser&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Erases pencil strokes where you paint; the image itself is not changed.</translation>
    </message>
    <message>
        <source>BTN_SMART_POINT_SELECTION_TOOL</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Point Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the object to select it; each click adds the area around the point.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Quick Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Paint over an area: the selection grows out to the edges of the similar colors around the brush.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Magic Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Paint over the result: under the brush the keep colors become opaque and the drop colors transparent.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Blur Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Softens the edges of the mask under the brush.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Erase opacity Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Makes the image transparent under the brush.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_DESATURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desaturation Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Takes the color out of the fringes the old background left under the brush.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restore Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Brings back the original image and its opacity under the brush.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Draw on the image with the current tool. Hold the space bar and drag to move the view.</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigator&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The whole image in small: drag the frame to choose the part the view shows.</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Edge Priority&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How closely the border of the mask keeps to the edges found in the image.</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Find similar areas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Also looks for areas of the marked colors elsewhere in the image, for example background seen through holes in the object.</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mask Smoothing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How much the mask is smoothed: higher values give softer, rounder edges.</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sharpen Edges&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Raises the contrast of the mask&apos;s edges, so that soft transitions become harder.</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensitivity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How much of the fine detail in the transition areas stays: to the right semi-transparent parts become more opaque, to the left more transparent.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Load color list&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Reads the keep and drop colors from a file.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Save color list&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Writes the keep and drop colors to a file, to use them with other images.</translation>
    </message>
    <message>
        <source>COMPLEX_TRANSITION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transition&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;For each keep color: how far the magic brush lets similar shades count as that color.</translation>
    </message>
    <message>
        <source>COMPLEX_WEIGHT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weight&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;For each keep color: how much it counts against the drop colors when the magic brush decides. Shown while the brush uses weights.</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;View Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Opens the choice of how the result is shown: over a transparent or a colour background, as a halftone mask or as a tricolor map. A right click on the button opens it too.</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transparent Background&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Shows the cut-out object; the removed areas are transparent (shown as a checkerboard).</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color Background&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Shows the cut-out object over a solid background color. Point at the button to choose the color.</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Halftone Mask&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Shows the mask in shades of gray: white is kept, black is removed, gray is semi-transparent.</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tricolor Map&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Shows the mask in three tones: the areas that are kept, the areas that are removed and the transition between them.</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>History</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>Load Project</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Save Project</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Show Stroke</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <translation>Chroma Key</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <translation>Refine Edges</translation>
    </message>
    <message>
        <source>User&apos;s Background</source>
        <translation>User&apos;s Background</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>Learning center</translation>
    </message>
    <message>
        <source>PointSelection</source>
        <translation>PointSelection</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Background color</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>Load color list</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>Save color list</translation>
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
        <translation>Edge Priority</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>Find similar areas</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>Mask Smoothing</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>Sharpen Edges</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>Sensitivity</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Set Defaults</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transition</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>How it to make?</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>Change view mode...</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>Show Transparent Background</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>Show Color Background</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>Show halftone mask map</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>Show tricolor mask map</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Source image has no alpha channel</source>
        <translation>Source image has no alpha channel</translation>
    </message>
    <message>
        <source>Source image has read-only alpha channel</source>
        <translation>Source image has read-only alpha channel</translation>
    </message>
    <message>
        <source>Source image load error</source>
        <translation>Source image load error</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Clear All</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Unknown preset file format, can&apos;t get a image info</source>
        <translation>Unknown preset file format, can&apos;t get a image info</translation>
    </message>
    <message>
        <source>This preset file from image with another size</source>
        <translation>This preset file from image with another size</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>Error during preset loading</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>Error during preset saving</translation>
    </message>
    <message>
        <source>Error opening %1:
%2</source>
        <translation>Error opening %1:
%2</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>View Mode:</source>
        <translation>View Mode:</translation>
    </message>
    <message>
        <source>Plus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Refine Radius&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool allows you to more accurately define the area of edge refinement for the selection or mask (blue zone).</translation>
    </message>
    <message>
        <source>Minus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restore Edge&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool restores the original selection/mask (red zone).</translation>
    </message>
    <message>
        <source>Erase Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eraser&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool allows you to remove strokes, both blue and red.</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>Hardness</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smoothness</translation>
    </message>
    <message>
        <source>Plus Refine Tool</source>
        <translation>Refine Radius</translation>
    </message>
    <message>
        <source>Minus Refine Tool</source>
        <translation>Restore Edge</translation>
    </message>
    <message>
        <source>Erase Refine Tool</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transition</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Feather</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>SelectionOrMask_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Area to Adjust&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Specify the type of an area to change. Choose &lt;strong&gt;Selection&lt;/strong&gt; to change the selection outline, or &lt;strong&gt;Cutout&lt;/strong&gt; to tweak the edges of the extracted object.</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;View Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choose how to display the selection/object.</translation>
    </message>
    <message>
        <source>ToolSize_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The maximum width of a line made by the brush (in pixels).</translation>
    </message>
    <message>
        <source>Tool Hardness_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hardness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The degree of blurriness of the outer edge of the brush.</translation>
    </message>
    <message>
        <source>StrokeVisibility_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Show Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;If the check-box is enabled, the selection is always displayed. If it is disabled, the selection is displayed only when editing and remains hidden for the rest of the time.</translation>
    </message>
    <message>
        <source>EdgeRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radius&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter specifies the width of the area around the selection/cutout, where the edge refinement is applied.</translation>
    </message>
    <message>
        <source>Threshold_Transition_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Threshold&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;The parameter specifies the brightness/color range of pixels that will be deleted when increasing the parameter.&lt;br&gt;&lt;br&gt;&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transition&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;The parameter increases the smoothness of the transition within the specified area.</translation>
    </message>
    <message>
        <source>Smooth_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Smoothness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter smoothes the corners of the area, makes the selection/mask contour smoother.</translation>
    </message>
    <message>
        <source>Feather_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Feather&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter softens the transition between the selection/object and the surrounding background creating a semi-transparent area.</translation>
    </message>
    <message>
        <source>Contrast_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contrast&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter sharpens the edges of the selection/object.</translation>
    </message>
    <message>
        <source>Shift_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Shift&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter reduces or enlarges the selection/object within the transition area changing the transparency of the semi-transparent pixels.</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Edges Recovery&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter replaces the colors of semi-transparent pixels on the fragment&apos;s edges with the colors of neighboring opaque pixels.</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desaturation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter (only for &lt;b&gt;Cutout&lt;/b&gt;) decreases the color saturation of the semi-transparent pixels on the edges of the extracted object.</translation>
    </message>
    <message>
        <source>ResetAll_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Reset&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;All changes made in this mode will be canceled and the parameters will be set to default values.</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Adjust:</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Cutout</translation>
    </message>
    <message>
        <source>Stroke Visibility</source>
        <translation>Show Selection</translation>
    </message>
    <message>
        <source>Edge Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Edges Recovery</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>View Mode:</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>Tool Size</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>Tool Hardness</translation>
    </message>
    <message>
        <source>Threshold / Transition</source>
        <translation>Threshold / Transition</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Feather</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Desaturation</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Please, define excluded(red) strokes</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Please, define included(blue) strokes</translation>
    </message>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>Few excluded(red) marks</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>Few included(blue) marks</translation>
    </message>
    <message>
        <source>The included(blue) and excluded(red) marks lie on areas of the same colour, so they cannot be told apart. Please, mark areas whose colours differ, or mark closer to the edge between them</source>
        <translation>The included(blue) and excluded(red) marks lie on areas of the same colour, so they cannot be told apart. Please, mark areas whose colours differ, or mark closer to the edge between them</translation>
    </message>
    <message>
        <source>The foreground layer or its mask is missing</source>
        <translation>The foreground layer or its mask is missing</translation>
    </message>
    <message>
        <source>Image not preprocessed</source>
        <translation>Image not preprocessed</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Please, define excluded(red) strokes</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Please, define included(blue) strokes</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>Brush size</source>
        <translation>Brush size</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Brush hardness</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Set Defaults</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Brush size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The diameter of the brush in image pixels. Drag the slider or type a value; the outline over the image shows the size at the current zoom.</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Brush hardness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How much of the brush paints at full strength: at 100% the whole disc, at lower values the edge fades out toward the rim.</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Set Defaults&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Returns the tool&apos;s parameters to their initial values.</translation>
    </message>
    <message>
        <source>STROKE_ERASE_MODE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Which marks the stroke eraser removes: all of them, or only the red (drop), the green (transition) or the blue (keep) marks.</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Stroke erase tool</comment>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>Erase All</source>
        <comment>Stroke erase tool</comment>
        <translation>Erase All</translation>
    </message>
    <message>
        <source>Erase red only</source>
        <comment>Stroke erase tool</comment>
        <translation>Erase red only</translation>
    </message>
    <message>
        <source>Erase green only</source>
        <comment>Stroke erase tool</comment>
        <translation>Erase green only</translation>
    </message>
    <message>
        <source>Erase blue only</source>
        <comment>Stroke erase tool</comment>
        <translation>Erase blue only</translation>
    </message>
    <message>
        <source>DesaturBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How far each pass of the brush takes the colours toward gray. At 100% covered pixels lose their colour completely.</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>Blurring</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Blurring&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The radius of the blur the brush applies to the edge of the mask, in pixels.</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sampling&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;When on, the brush erases only where the colour resembles the colour under the point where the stroke began; &lt;b&gt;Tolerance&lt;/b&gt; sets how close it must be.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Tolerance</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Keep Colors</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>Drop Colors</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Keep and drop sensitivity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pixels closer to a drop colour than the left value become transparent; pixels farther than the right value keep their opacity; in between the opacity changes gradually.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Sensitivity</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensitivity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Raises or lowers the partial opacity the brush computes between keep and drop colours.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Clean</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Clean&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush only removes: pixels resembling a drop colour become more transparent, nothing becomes more opaque.</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Calculate&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush computes the opacity from both lists, raising or lowering it.</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Repair</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Repair&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush only restores: pixels resembling a keep colour become more opaque, nothing becomes more transparent.</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>Fine Tuning</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fine Tuning&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How the distance to the keep and drop colours turns into opacity.</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>Foreground Recovery</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Foreground Recovery&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Corrects the colour of partly transparent pixels, removing the tint of the background. Available in the Calculate mode.</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How strongly the colours of partly transparent pixels are corrected.</translation>
    </message>
    <message>
        <source>Use Lab</source>
        <translation>Use Lab</translation>
    </message>
    <message>
        <source>COMPLEX_UseLab_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Use Lab&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compare colours in the Lab colour space, closer to how the eye sees differences, instead of RGB.</translation>
    </message>
    <message>
        <source>Use Weights</source>
        <translation>Use Weights</translation>
    </message>
    <message>
        <source>COMPLEX_UseWeights_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Use Weights&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Give the keep colours the priorities set in the list.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtract</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Replace&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The stroke makes a new selection in place of the current one.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Add&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The stroke adds to the current selection.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtract&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The stroke removes from the current selection.</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolerance&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How different a colour may be from the colour under the brush and still join the selection. At 0 the brush selects only what it covers.</translation>
    </message>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selection Commands&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Opens the commands for the current selection: clear the mask inside the selection (Delete) or outside it (Ctrl+Delete), invert the selection (Ctrl+I) or deselect (Ctrl+D).</translation>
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
        <translation>Rectangle Selection</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Ellipse Selection</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Freelines Selection</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Polylines Selection</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Refine</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Hand Tool</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom Tool</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>Move Selection</translation>
    </message>
    <message>
        <source>Process Velistrom</source>
        <translation>Process Velistrom</translation>
    </message>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rectangle Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Drag to select a rectangle. Hold Shift for a square, Alt to draw from the centre.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ellipse Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Drag to select an ellipse. Hold Shift for a circle, Alt to draw from the centre.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Freelines Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Drag to draw the outline of the selection freehand; releasing the button closes it.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Polylines Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click to place the corners of a polygon; double-click or click the first corner to close it.</translation>
    </message>
</context>
<context>
    <name>Velistrom</name>
    <message>
        <source>Velistrom preset</source>
        <translation>Velistrom preset</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>Load preset from</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>Save current preset as</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Hot Keys</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Use double pressing by the mouse to change a hotkey</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
</context>
</TS>
