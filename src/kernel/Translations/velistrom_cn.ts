<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>强度 (%)</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;强度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画笔每涂抹一次恢复原始图像及其不透明度的程度。</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;强度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画笔每涂抹一次去除的不透明度。</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>新选区</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>添加到选区</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>从选区减去</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>与选区交叉</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>羽化</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>消除锯齿</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>从中心</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>样式</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>正常</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>固定比例</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>固定大小</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>高度</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;羽化&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;柔化所绘形状的边缘：模糊半径 (sigma)，以图像像素为单位；为 0 时保持硬边缘。</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;消除锯齿&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;用部分选中的像素平滑椭圆、手绘轮廓或多边形的边缘。</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;从中心&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;拖动的起点成为矩形或椭圆的中心，而不是其角点。</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;样式&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;“正常”自由跟随指针；“固定比例”保持下方设置的宽高比；“固定大小”按下方的宽度和高度（图像像素）绘制。</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;宽度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;固定比例中的宽度值，或以图像像素为单位的固定宽度。</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;高度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;固定比例中的高度值，或以图像像素为单位的固定高度。</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;新选区&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;所绘形状替换选区。拖动选区可移动它，也可使用方向键移动。</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;添加到选区&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;所绘形状添加到选区。开始绘制时按住 Shift 键也可使用此模式。</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;从选区减去&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;从选区中减去所绘形状。开始绘制时按住 Alt 键也可使用此模式。</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;与选区交叉&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;只有所绘形状与选区重叠的部分保持选中。按住 Shift 和 Alt 键也可使用此模式。</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>该图层不含图像数据，无法在其上绘制选区。</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>ChromaKeyColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;用三个色块确定要删除的颜色。单击色块可激活吸管工具并从图像中取样颜色。双击色块可打开颜色选择对话框。右键单击色块可将其清空。</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>UseLuminance_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;背景&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;选择图像背景的类型。程序将根据所选选项使用不同的像素去除方法。&lt;br&gt;&lt;b&gt;均匀&lt;/b&gt;选项用于去除单色背景，如蓝幕或绿幕图像。&lt;br&gt;&lt;b&gt;不均匀&lt;/b&gt;选项用于背景不均匀的图像。&lt;br&gt;&lt;b&gt;渐变&lt;/b&gt;选项用于去除渐变背景。</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>均匀</translation>
    </message>
    <message>
        <source>Non-Uniform</source>
        <translation>不均匀</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>渐变</translation>
    </message>
    <message>
        <source>RemoveLeave_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;去除颜色/保留颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;去除颜色&lt;/b&gt;值越高，从图像中去除的指定颜色的色调就越多。&lt;br&gt;&lt;b&gt;保留颜色&lt;/b&gt;值越高，图像中保留的指定颜色的色调就越多。&lt;br&gt;这两个参数之间的范围决定了变为半透明的像素数量。</translation>
    </message>
    <message>
        <source>Remove Less</source>
        <translation>去除颜色</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>保留颜色</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;边缘恢复&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;用相邻不透明像素的颜色替换对象边缘上半透明像素的颜色。</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>边缘恢复</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;去色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;降低抠出对象边缘上半透明像素的颜色饱和度。</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>去色</translation>
    </message>
    <message>
        <source>SmartBlur_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;模糊&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;模糊对象的边缘。</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>模糊</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;视图模式&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;选择选区/对象在图像窗口中的显示方式。</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>BlurRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;模糊半径&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;用此半径（像素）的高斯模糊柔化抠出对象的整体透明度；为 0 时保持清晰。设置此项会关闭&lt;b&gt;模糊&lt;/b&gt;，反之亦然。</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>模糊半径</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Original</source>
        <translation>原图</translation>
    </message>
    <message>
        <source>Direct</source>
        <translation>灰度</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>三色图</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>蒙版</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>反相蒙版</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>黑色背景</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>白色背景</translation>
    </message>
    <message>
        <source>On Background</source>
        <translation>自定义背景</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;矩形选区&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在图像上拖动以选择矩形区域；在选区内拖动可移动选区。按住 Shift 键添加到选区，按住 Alt 键从选区减去，同时按住两者则保留交叉部分。右键单击可打开工具选项。</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;椭圆选区&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在图像上拖动以选择椭圆区域；在选区内拖动可移动选区。按住 Shift 键添加到选区，按住 Alt 键从选区减去，同时按住两者则保留交叉部分。右键单击可打开工具选项。</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;手绘选区&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;按住鼠标左键徒手绘制区域轮廓；松开按钮即闭合轮廓。按住 Shift 键添加到选区，按住 Alt 键从选区减去，同时按住两者则保留交叉部分。</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;多边形选区&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击以放置多边形的顶点，双击即可闭合。按住 Shift 键添加到选区，按住 Alt 键从选区减去，同时按住两者则保留交叉部分。</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;抓手&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;滚动窗口中显示的图像区域。要移动图像，请将光标置于图像上，按住鼠标左键并在窗口中移动图像。&lt;br&gt;也可以按住键盘上的空格键，用鼠标左键拖动图像。</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;缩放&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此工具更改图像的缩放比例。按住鼠标左键框选矩形区域，该区域将放大到图像窗口的大小。</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>控制面板</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>其他工具</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>手动模式</translation>
    </message>
    <message>
        <source>Apply Image</source>
        <translation>应用到图像</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>打开项目</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>保存项目</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>抓手工具</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>缩放工具</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>减小画笔大小</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>增大画笔大小</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>清除选区内部</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>清除选区外部</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>取消选择</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>反选</translation>
    </message>
    <message>
        <source>Object Selection</source>
        <translation>对象选择</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>快速选择</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>下一个选择工具</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>魔术画笔</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>恢复画笔</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>擦除画笔</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>模糊画笔</translation>
    </message>
    <message>
        <source>Desaturate Brush</source>
        <translation>去色画笔</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>保留颜色吸管</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>去除颜色吸管</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>切换吸管</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>设置面板下方</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>图像窗口下方</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隐藏</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>界面缩放</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>界面主题</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>初始缩放</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>适合视图</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>最近使用的文件</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>提示面板</translation>
    </message>
    <message>
        <source>Auto Point Selection AI</source>
        <translation>AI 自动点选择</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>锁定控制面板</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>列表中最多只能使用 5 种颜色。</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;蒙版制作&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在左侧选择工具并标记主体：用快速选择画笔涂抹主体，或在主体周围绘制选区并清除外部 (Ctrl+Delete)。将指针指向任一控件，即可在此处查看其作用。按“确定”(Ctrl+S) 交回已应用蒙版的图像。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>将图像数据写回宿主应用程序时出错</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>原图</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>蒙版制作</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Drop Area Pencil</source>
        <translation>去除区域铅笔</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>过渡区域铅笔</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>保留区域铅笔</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>笔触橡皮擦</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>快速选择</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>魔术画笔</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>恢复画笔</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>擦除画笔</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>模糊画笔</translation>
    </message>
    <message>
        <source>Desaturation Brush</source>
        <translation>去色画笔</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>保留颜色</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>去除颜色</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>保留颜色吸管</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>去除颜色吸管</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>删除颜色</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保留颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此列表中的颜色将包含在选区中。&lt;br&gt;单击吸管图标激活该工具，然后在图像上单击一点。</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;去除颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此列表中的颜色将从选区中排除。&lt;br&gt;单击吸管图标激活该工具，然后在图像上单击一点。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保留颜色吸管&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;用吸管选取必须保留的颜色，它们将列在&lt;b&gt;保留颜色&lt;/b&gt;列表中。要选取颜色，请单击吸管图标激活该工具，然后在图像上单击一点。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;去除颜色吸管&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;用吸管选取必须删除的颜色，它们将列在&lt;b&gt;去除颜色&lt;/b&gt;列表中。要选取颜色，请单击吸管图标激活该工具，然后在图像上单击一点。</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;删除颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击此图标可从列表中删除所选颜色。按住 Ctrl 键可选择多种颜色。右键单击列表，可在弹出的菜单中清空列表。</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;删除颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击此图标可从列表中删除所选颜色。按住 Ctrl 键可选择多种颜色。右键单击列表，可在弹出的菜单中清空列表。</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;打开项目&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;打开已保存的项目：之前工作中的笔触、颜色列表和设置。</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保存项目&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将笔触、颜色列表和设置保存到项目文件中，以便日后继续工作。</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;显示笔触&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;显示或隐藏图像上的铅笔笔触。</translation>
    </message>
    <message>
        <source>btnChroma_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色度键&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;去除背景颜色，抠出在纯色背景前拍摄的对象。</translation>
    </message>
    <message>
        <source>btnRefine_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;调整边缘&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;处理结果的边缘：标记头发、毛发以及其他细微或半透明的边缘，以便对其进行精细计算。</translation>
    </message>
    <message>
        <source>btnBackground_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;自定义背景&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在您选择的背景上显示结果，以判断抠图与背景是否协调。</translation>
    </message>
    <message>
        <source>btnAuto_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;自动&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;根据铅笔笔触计算蒙版。先标记要保留和去除的区域，然后运行计算。</translation>
    </message>
    <message>
        <source>btnManual_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;手动&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画笔直接在涂抹处更改蒙版，无需重新计算。</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;学习中心&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在图像旁显示工具使用提示。</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保留区域铅笔&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;涂抹图像中要保留的部分。</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;去除区域铅笔&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;涂抹图像中要去除的部分。</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;过渡区域铅笔&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;涂抹对象与背景交融的边缘，如头发、毛发或烟雾；这些区域的蒙版将被精细计算。</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;笔触橡皮擦&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;擦除涂抹处的铅笔笔触，图像本身不会改变。</translation>
    </message>
    <message>
        <source>BTN_SMART_POINT_SELECTION_TOOL</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;点选择&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击对象即可将其选中；每次单击都会添加该点周围的区域。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;快速选择&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在区域上涂抹：选区会扩展到画笔周围相似颜色的边缘。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;魔术画笔&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在结果上涂抹：画笔下的保留颜色变为不透明，去除颜色变为透明。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;模糊画笔&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;柔化画笔下蒙版的边缘。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;擦除画笔&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;使画笔下的图像变为透明。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_DESATURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;去色画笔&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;去除画笔下原背景残留在边缘上的杂色。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;恢复画笔&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;恢复画笔下的原始图像及其不透明度。</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;图像&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;使用当前工具在图像上绘制。按住空格键并拖动可移动视图。</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;导航器&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;整个图像的缩览图：拖动方框可选择视图中显示的部分。</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;边缘优先级&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;蒙版边界贴合图像中检测到的边缘的紧密程度。</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;查找相似区域&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;同时在图像的其他位置查找所标记颜色的区域，例如透过对象上的孔洞看到的背景。</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;蒙版平滑&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;蒙版的平滑程度：数值越高，边缘越柔和圆润。</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;锐化边缘&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;提高蒙版边缘的对比度，使柔和的过渡变得更硬。</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;灵敏度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;过渡区域中保留多少细节：向右半透明部分变得更不透明，向左变得更透明。</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;载入颜色列表&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;从文件中读取保留颜色和去除颜色。</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保存颜色列表&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将保留颜色和去除颜色写入文件，以便用于其他图像。</translation>
    </message>
    <message>
        <source>COMPLEX_TRANSITION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;过渡&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;针对每种保留颜色：魔术画笔将多大范围内的相似色调视为该颜色。</translation>
    </message>
    <message>
        <source>COMPLEX_WEIGHT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;权重&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;针对每种保留颜色：魔术画笔判断时，它相对于去除颜色的分量。画笔使用权重时显示。</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;视图模式&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;选择结果的显示方式：在透明背景或颜色背景上、灰度蒙版或三色图。右键单击按钮也可打开。</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;透明背景&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;显示抠出的对象；去除的区域为透明（以棋盘格显示）。</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色背景&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在纯色背景上显示抠出的对象。将指针指向按钮可选择颜色。</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;灰度蒙版&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;以灰度显示蒙版：白色为保留，黑色为去除，灰色为半透明。</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;三色图&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;以三种色调显示蒙版：保留的区域、去除的区域以及两者之间的过渡。</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>History</source>
        <translation>历史记录</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>打开项目</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>保存项目</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>显示笔触</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <translation>色度键</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <translation>调整边缘</translation>
    </message>
    <message>
        <source>User&apos;s Background</source>
        <translation>自定义背景</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>学习中心</translation>
    </message>
    <message>
        <source>PointSelection</source>
        <translation>点选择</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>载入颜色列表</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>保存颜色列表</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>自动</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>手动</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>边缘优先级</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>查找相似区域</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>蒙版平滑</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>锐化边缘</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>灵敏度</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>恢复默认值</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>过渡</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>权重</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>使用方法</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>更改视图模式...</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>显示透明背景</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>显示颜色背景</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>显示灰度蒙版</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>显示三色图</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Source image has no alpha channel</source>
        <translation>源图像没有 Alpha 通道</translation>
    </message>
    <message>
        <source>Source image has read-only alpha channel</source>
        <translation>源图像的 Alpha 通道为只读</translation>
    </message>
    <message>
        <source>Source image load error</source>
        <translation>源图像载入错误</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>全部清除</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Unknown preset file format, can&apos;t get a image info</source>
        <translation>未知的预设文件格式，无法获取图像信息</translation>
    </message>
    <message>
        <source>This preset file from image with another size</source>
        <translation>此预设文件来自尺寸不同的图像</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>载入预设时出错</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>保存预设时出错</translation>
    </message>
    <message>
        <source>Error opening %1:
%2</source>
        <translation>打开 %1 时出错：
%2</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>View Mode:</source>
        <translation>视图模式:</translation>
    </message>
    <message>
        <source>Plus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;调整半径&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;使用此工具可以更精确地确定选区或蒙版的边缘调整区域（蓝色区域）。</translation>
    </message>
    <message>
        <source>Minus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;恢复边缘&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此工具恢复原始选区/蒙版（红色区域）。</translation>
    </message>
    <message>
        <source>Erase Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;橡皮擦&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;使用此工具可以擦除蓝色和红色笔触。</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>硬度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>平滑度</translation>
    </message>
    <message>
        <source>Plus Refine Tool</source>
        <translation>调整半径</translation>
    </message>
    <message>
        <source>Minus Refine Tool</source>
        <translation>恢复边缘</translation>
    </message>
    <message>
        <source>Erase Refine Tool</source>
        <translation>橡皮擦</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>阈值</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>过渡</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>羽化</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>偏移</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>SelectionOrMask_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;调整区域&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;指定要更改的区域类型。选择&lt;strong&gt;选区&lt;/strong&gt;可更改选区轮廓，选择&lt;strong&gt;抠图&lt;/strong&gt;可调整抠出对象的边缘。</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;视图模式&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;选择选区/对象的显示方式。</translation>
    </message>
    <message>
        <source>ToolSize_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;大小&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画笔所绘线条的最大宽度（像素）。</translation>
    </message>
    <message>
        <source>Tool Hardness_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;硬度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画笔外缘的模糊程度。</translation>
    </message>
    <message>
        <source>StrokeVisibility_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;显示选区&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;勾选此复选框时，始终显示选区。取消勾选时，仅在编辑时显示选区，其余时间隐藏。</translation>
    </message>
    <message>
        <source>EdgeRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;半径&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此参数指定选区/抠图周围应用边缘调整的区域宽度。</translation>
    </message>
    <message>
        <source>Threshold_Transition_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;阈值&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;此参数指定增大数值时将被删除的像素的亮度/颜色范围。&lt;br&gt;&lt;br&gt;&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;过渡&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;此参数提高指定区域内过渡的平滑度。</translation>
    </message>
    <message>
        <source>Smooth_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;平滑度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此参数平滑区域的拐角，使选区/蒙版轮廓更加平滑。</translation>
    </message>
    <message>
        <source>Feather_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;羽化&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此参数柔化选区/对象与周围背景之间的过渡，形成半透明区域。</translation>
    </message>
    <message>
        <source>Contrast_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;对比度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此参数锐化选区/对象的边缘。</translation>
    </message>
    <message>
        <source>Shift_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;偏移&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此参数通过改变半透明像素的透明度，在过渡区域内收缩或扩展选区/对象。</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;边缘恢复&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;用相邻不透明像素的颜色替换对象边缘上半透明像素的颜色。</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;去色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此参数（仅用于&lt;b&gt;抠图&lt;/b&gt;）降低抠出对象边缘上半透明像素的颜色饱和度。</translation>
    </message>
    <message>
        <source>ResetAll_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;重置&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;取消在此模式下所做的所有更改，并将参数恢复为默认值。</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>调整:</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>抠图</translation>
    </message>
    <message>
        <source>Stroke Visibility</source>
        <translation>显示选区</translation>
    </message>
    <message>
        <source>Edge Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>边缘恢复</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>选区</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>视图模式:</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>硬度</translation>
    </message>
    <message>
        <source>Threshold / Transition</source>
        <translation>阈值/过渡</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>平滑度</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>羽化</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>偏移</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>去色</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>请绘制去除区域（红色）的笔触</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>请绘制保留区域（蓝色）的笔触</translation>
    </message>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>去除区域（红色）的标记太少</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>保留区域（蓝色）的标记太少</translation>
    </message>
    <message>
        <source>The included(blue) and excluded(red) marks lie on areas of the same colour, so they cannot be told apart. Please, mark areas whose colours differ, or mark closer to the edge between them</source>
        <translation>保留（蓝色）和去除（红色）标记位于颜色相同的区域，因此无法区分。请标记颜色不同的区域，或在更靠近两者边界处标记</translation>
    </message>
    <message>
        <source>The foreground layer or its mask is missing</source>
        <translation>缺少前景图层或其蒙版</translation>
    </message>
    <message>
        <source>Image not preprocessed</source>
        <translation>图像尚未预处理</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>请绘制去除区域（红色）的笔触</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>请绘制保留区域（蓝色）的笔触</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>Brush size</source>
        <translation>画笔大小</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>画笔硬度</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>恢复默认值</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;画笔大小&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画笔的直径，以图像像素为单位。拖动滑块或输入数值；图像上的轮廓显示当前缩放比例下的大小。</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;画笔硬度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画笔中以全强度绘画的部分：100% 时为整个圆盘，数值越低，边缘向外越淡。</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;恢复默认值&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将工具的参数恢复为初始值。</translation>
    </message>
    <message>
        <source>STROKE_ERASE_MODE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;模式&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;笔触橡皮擦要擦除哪些标记：全部标记，或仅擦除红色（去除）、绿色（过渡）或蓝色（保留）标记。</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Stroke erase tool</comment>
        <translation>模式:</translation>
    </message>
    <message>
        <source>Erase All</source>
        <comment>Stroke erase tool</comment>
        <translation>全部擦除</translation>
    </message>
    <message>
        <source>Erase red only</source>
        <comment>Stroke erase tool</comment>
        <translation>仅擦除红色</translation>
    </message>
    <message>
        <source>Erase green only</source>
        <comment>Stroke erase tool</comment>
        <translation>仅擦除绿色</translation>
    </message>
    <message>
        <source>Erase blue only</source>
        <comment>Stroke erase tool</comment>
        <translation>仅擦除蓝色</translation>
    </message>
    <message>
        <source>DesaturBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;强度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画笔每涂抹一次使颜色向灰色靠近的程度。100% 时，涂抹过的像素将完全失去颜色。</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>模糊</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;模糊&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画笔应用于蒙版边缘的模糊半径，以像素为单位。</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;取样&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;启用后，画笔只擦除与笔触起点下方颜色相近的区域；相近程度由&lt;b&gt;容差&lt;/b&gt;设置。</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>容差</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>保留颜色</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>去除颜色</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保留与去除灵敏度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;与去除颜色的差距小于左侧数值的像素变为透明；大于右侧数值的像素保持其不透明度；介于两者之间时，不透明度逐渐变化。</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>灵敏度</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;灵敏度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;提高或降低画笔在保留颜色与去除颜色之间计算出的部分不透明度。</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;清除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画笔只做去除：与去除颜色相近的像素变得更透明，不会有像素变得更不透明。</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>计算</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;计算&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画笔根据两个列表计算不透明度，可提高也可降低。</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>修复</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;修复&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画笔只做恢复：与保留颜色相近的像素变得更不透明，不会有像素变得更透明。</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>微调</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;微调&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;与保留颜色和去除颜色的差距如何转换为不透明度。</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>前景恢复</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;前景恢复&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;校正半透明像素的颜色，去除背景的色偏。在“计算”模式下可用。</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>强度</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;强度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;校正半透明像素颜色的强度。</translation>
    </message>
    <message>
        <source>Use Lab</source>
        <translation>使用 Lab</translation>
    </message>
    <message>
        <source>COMPLEX_UseLab_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;使用 Lab&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在更接近人眼感知差异的 Lab 颜色空间中比较颜色，而不是 RGB。</translation>
    </message>
    <message>
        <source>Use Weights</source>
        <translation>使用权重</translation>
    </message>
    <message>
        <source>COMPLEX_UseWeights_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;使用权重&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;按列表中设置的优先级对待保留颜色。</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>减去</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;替换&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;笔触创建新选区，取代当前选区。</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;添加&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;笔触添加到当前选区。</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;减去&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;笔触从当前选区中减去。</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;容差&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;颜色与画笔下方颜色相差多少仍可加入选区。为 0 时，画笔只选择其覆盖的区域。</translation>
    </message>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;选区命令&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;打开当前选区的命令：清除选区内的蒙版 (Delete) 或选区外的蒙版 (Ctrl+Delete)、反选 (Ctrl+I) 或取消选择 (Ctrl+D)。</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>ChromaKey</source>
        <translation>色度键</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>矩形选区</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>椭圆选区</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>手绘选区</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>多边形选区</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>调整边缘</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>抓手工具</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>缩放工具</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>移动选区</translation>
    </message>
    <message>
        <source>Process Velistrom</source>
        <translation>Velistrom 处理</translation>
    </message>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;矩形选区&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;拖动以选择矩形。按住 Shift 键绘制正方形，按住 Alt 键从中心绘制。</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;椭圆选区&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;拖动以选择椭圆。按住 Shift 键绘制正圆，按住 Alt 键从中心绘制。</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;手绘选区&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;拖动以徒手绘制选区轮廓；松开按钮即闭合轮廓。</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;多边形选区&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击以放置多边形的顶点；双击或单击第一个顶点即可闭合。</translation>
    </message>
</context>
<context>
    <name>Velistrom</name>
    <message>
        <source>Velistrom preset</source>
        <translation>Velistrom 预设</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>载入预设</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>将当前预设另存为</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>双击鼠标即可更改快捷键</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
</context>
</TS>
