<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>ChromaKeyColor_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UseLuminance_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Non-Uniform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RemoveLeave_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Less</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SmartBlur_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BlurRadius_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Original</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direct</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On White</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Background</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Object Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desaturate Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Point Selection AI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Original</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Masking</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Drop Area Pencil</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desaturation Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>btnChroma_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>btnRefine_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>btnBackground_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>btnAuto_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>btnManual_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_SMART_POINT_SELECTION_TOOL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_DESATURBRUSH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_TRANSITION_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_WEIGHT_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User&apos;s Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PointSelection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Source image has no alpha channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source image has read-only alpha channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source image load error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Unknown preset file format, can&apos;t get a image info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This preset file from image with another size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error opening %1:
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>View Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plus Refine Tool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minus Refine Tool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erase Refine Tool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plus Refine Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minus Refine Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erase Refine Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feather</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>SelectionOrMask_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ToolSize_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tool Hardness_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>StrokeVisibility_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EdgeRadius_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold_Transition_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feather_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contrast_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ResetAll_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stroke Visibility</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Radius</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold / Transition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feather</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Few excluded(red) marks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The included(blue) and excluded(red) marks lie on areas of the same colour, so they cannot be told apart. Please, mark areas whose colours differ, or mark closer to the edge between them</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>Brush size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STROKE_ERASE_MODE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Stroke erase tool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erase All</source>
        <comment>Stroke erase tool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erase red only</source>
        <comment>Stroke erase tool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erase green only</source>
        <comment>Stroke erase tool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erase blue only</source>
        <comment>Stroke erase tool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DesaturBrush_HINT_Strength</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strength</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Lab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_UseLab_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Weights</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_UseWeights_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>ChromaKey</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Velistrom</name>
    <message>
        <source>Velistrom preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
