<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>自动颜色校正选项</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>算法</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>增强单色对比度</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>增强每通道的对比度</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>目标颜色和修剪</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>阴影修剪</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>高光修剪</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>保存为默认值</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>恢复默认值</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>色调</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Curves</source>
        <translation>曲线</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>样条模式</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>钢笔模式</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>平滑</translation>
    </message>
    <message>
        <source>Sample in image to set black point</source>
        <translation>在图像中取样以设置黑场</translation>
    </message>
    <message>
        <source>Sample in image to set gray point</source>
        <translation>在图像中取样以设置灰场</translation>
    </message>
    <message>
        <source>Sample in image to set white point</source>
        <translation>在图像中取样以设置白场</translation>
    </message>
    <message>
        <source>Sample in image to add curve point</source>
        <translation>在图像中取样以添加曲线点</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>选项...</translation>
    </message>
</context>
<context>
    <name>Adj_ExposureUIClass</name>
    <message>
        <source>Exposure</source>
        <translation>曝光度</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>位移</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>灰度系数</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>HueColorize</source>
        <translation>色相</translation>
    </message>
    <message>
        <source>SaturationColorize</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>LighnessColorize</source>
        <translation>明度</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>明度</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>着色</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>全图</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>青色</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>洋红</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturationUIClass</name>
    <message>
        <source>Colorize</source>
        <translation>着色</translation>
    </message>
</context>
<context>
    <name>Adj_LUTedit_UIClass</name>
    <message>
        <source>LUT Editor</source>
        <translation>LUT 编辑器</translation>
    </message>
    <message>
        <source>1D LUT</source>
        <translation>1D LUT</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>3D LUT</translation>
    </message>
    <message>
        <source>Text data</source>
        <translation>文本数据</translation>
    </message>
    <message>
        <source>Luminance correction of current node</source>
        <translation>当前节点的亮度校正</translation>
    </message>
    <message>
        <source>0,0</source>
        <translation>0,0</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>注释</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>版权</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>创建者</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>文件名:</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>所有通道</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Clear state by setting linear data</source>
        <translation>设置线性数据以清除状态</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Restore of initial state</source>
        <translation>恢复初始状态</translation>
    </message>
    <message>
        <source>Color Model</source>
        <translation>颜色模型</translation>
    </message>
    <message>
        <source>Node Grid Size</source>
        <translation>节点网格大小</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>取消选择</translation>
    </message>
    <message>
        <source>Deselect all grid nodes</source>
        <translation>取消选择所有网格节点</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Select all grid nodes</source>
        <translation>选择所有网格节点</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>方法</translation>
    </message>
    <message>
        <source>Interpolation method</source>
        <translation>插值方法</translation>
    </message>
    <message>
        <source>Trilinear</source>
        <translation>三线性</translation>
    </message>
    <message>
        <source>Tetrahedral</source>
        <translation>四面体</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>级别</translation>
    </message>
    <message>
        <source>0x0</source>
        <translation>0x0</translation>
    </message>
    <message>
        <source>Sizes</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Write to file</source>
        <translation>写入文件</translation>
    </message>
    <message>
        <source>Make Hald Image and write to file</source>
        <translation>生成 Hald 图像并写入文件</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>品质</translation>
    </message>
    <message>
        <source>1D:</source>
        <translation>1D:</translation>
    </message>
    <message>
        <source>Curve table size</source>
        <translation>曲线表大小</translation>
    </message>
    <message>
        <source>3D:</source>
        <translation>3D:</translation>
    </message>
    <message>
        <source>Cube dimension</source>
        <translation>立方体尺寸</translation>
    </message>
    <message>
        <source>RGB (0,0,0)</source>
        <translation>RGB (0,0,0)</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>原图</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>导出 LUT</translation>
    </message>
    <message>
        <source>Export LUT to specified file</source>
        <translation>将 LUT 导出到指定文件</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Exit without saving</source>
        <translation>退出但不保存</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Exit with saving to preset</source>
        <translation>保存到预设并退出</translation>
    </message>
    <message>
        <source>No data to save</source>
        <translation>没有要保存的数据</translation>
    </message>
    <message>
        <source>Preset name not specified</source>
        <translation>未指定预设名称</translation>
    </message>
    <message>
        <source>File name not specified</source>
        <translation>未指定文件名</translation>
    </message>
    <message>
        <source>Invalid preset name</source>
        <translation>预设名称无效</translation>
    </message>
    <message>
        <source>Overwrite preset?</source>
        <translation>是否覆盖预设？</translation>
    </message>
    <message>
        <source>Error during saving of file</source>
        <translation>保存文件时出错</translation>
    </message>
    <message>
        <source>Save to Hald image</source>
        <translation>保存为 Hald 图像</translation>
    </message>
    <message>
        <source>Error: cube size is not the square of hald-level</source>
        <translation>错误：立方体尺寸不是 Hald 级别的平方</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Levels</source>
        <translation>色阶</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>输入色阶</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>输出色阶</translation>
    </message>
    <message>
        <source>Sample in image to set white point</source>
        <translation>在图像中取样以设置白场</translation>
    </message>
    <message>
        <source>Sample in image to set gray point</source>
        <translation>在图像中取样以设置灰场</translation>
    </message>
    <message>
        <source>Sample in image to set black point</source>
        <translation>在图像中取样以设置黑场</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>选项...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Posterize</source>
        <translation>色调分离</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>色阶</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>阈值</translation>
    </message>
</context>
<context>
    <name>Adj_VibranceSaturationUIClass</name>
    <message>
        <source>Vibrance</source>
        <translation>自然饱和度</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
</context>
<context>
    <name>Adjustment_LUT3D</name>
    <message>
        <source>3D LUTs</source>
        <translation>3D LUT</translation>
    </message>
    <message>
        <source>Hald images</source>
        <translation>Hald 图像</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>HueSaturation</source>
        <translation>色相/饱和度</translation>
    </message>
    <message>
        <source>ColorBalance</source>
        <translation>色彩平衡</translation>
    </message>
    <message>
        <source>PhotoFilter</source>
        <translation>照片滤镜</translation>
    </message>
    <message>
        <source>GradientMapSolid</source>
        <translation>渐变映射</translation>
    </message>
    <message>
        <source>GradientMapNoise</source>
        <translation>杂色渐变映射</translation>
    </message>
    <message>
        <source>SelectiveColor</source>
        <translation>可选颜色</translation>
    </message>
    <message>
        <source>Levels_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色阶&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;设置图像或单个通道的黑场、白场和中间调灰度系数，下方可设置输出范围。</translation>
    </message>
    <message>
        <source>Curves_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;曲线&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;通过最多十六个点的曲线重新映射色调，可用于复合通道或各个通道。</translation>
    </message>
    <message>
        <source>Brightness/Contrast_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;亮度/对比度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;使图像变亮或变暗，并以中间调为中心扩展或收拢色调。</translation>
    </message>
    <message>
        <source>Vibrance/Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;自然饱和度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;自然饱和度对暗淡颜色饱和度的提升多于鲜艳颜色；饱和度则同等地更改所有颜色。</translation>
    </message>
    <message>
        <source>HueSaturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色相/饱和度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;偏移所有颜色或某一颜色范围的色相，并更改其饱和度和明度，或为图像着色。</translation>
    </message>
    <message>
        <source>ColorBalance_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色彩平衡&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将阴影、中间调和高光的颜色向青色或红色、洋红或绿色、黄色或蓝色方向移动。</translation>
    </message>
    <message>
        <source>Invert_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;反相&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;像照相底片一样，将每个通道的值替换为其相反值。</translation>
    </message>
    <message>
        <source>Threshold_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;阈值&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将图像转换为纯黑白：比阈值色阶亮的像素变为白色，其余变为黑色。</translation>
    </message>
    <message>
        <source>Posterize_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色调分离&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将每个通道减少到指定的色调色阶数。</translation>
    </message>
    <message>
        <source>Black&amp;&amp;White_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;黑白&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;以红色、黄色、绿色、青色、蓝色和洋红各自的权重将图像转换为灰色，并可选择着色。</translation>
    </message>
    <message>
        <source>PhotoFilter_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;照片滤镜&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;像相机镜头前的滤镜一样，在图像上叠加彩色滤镜，并可选择保留明度。</translation>
    </message>
    <message>
        <source>GradientMapSolid_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;渐变映射&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将图像的明度映射到渐变的颜色上。</translation>
    </message>
    <message>
        <source>GradientMapNoise_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;杂色渐变映射&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将图像的明度映射到所选范围内随机颜色的渐变上。</translation>
    </message>
    <message>
        <source>SelectiveColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;可选颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;更改某一颜色范围中青色、洋红、黄色和黑色的含量，而不影响其他颜色。</translation>
    </message>
    <message>
        <source>3DLUT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;3D LUT&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在从 .cube 或 .3dl 文件载入的三维颜色查找表中查找每种颜色。</translation>
    </message>
    <message>
        <source>Exposure_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;曝光度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;以挡为单位更改曝光度，并更改黑色位移和灰度系数，如同以更多或更少的光线拍摄图像。</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>色阶</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>曲线</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>亮度/对比度</translation>
    </message>
    <message>
        <source>Vibrance/Saturation</source>
        <translation>自然饱和度</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>反相</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>阈值</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>色调分离</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>黑白</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>3D LUT</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>曝光度</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Cannot create folder</source>
        <translation>无法创建文件夹</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>默认值</translation>
    </message>
</context>
<context>
    <name>ColorBalance</name>
    <message>
        <source>Cyan Red</source>
        <translation>青色 - 红色</translation>
    </message>
    <message>
        <source>Magenta Green</source>
        <translation>洋红 - 绿色</translation>
    </message>
    <message>
        <source>Yellow Blue</source>
        <translation>黄色 - 蓝色</translation>
    </message>
    <message>
        <source>Green Magenta</source>
        <translation>绿色 - 洋红</translation>
    </message>
    <message>
        <source>Blue Yellow</source>
        <translation>蓝色 - 黄色</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>阴影</translation>
    </message>
    <message>
        <source>Midtones</source>
        <translation>中间调</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>高光</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>保留明度</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色分量&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;更改所选颜色的分量。可以移动滑块或在字段中输入数值。可用的颜色模型有灰度、RGB、CMYK 和 Lab。右键单击可选择颜色模型。</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>选择颜色</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击色块可打开“选择颜色”对话框。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>颜色叠加</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>描边</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>模糊</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>偏移</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击色块可打开“选择颜色”对话框。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>混合模式</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>通道</translation>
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
        <translation>混合颜色带</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>本图层</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>下一图层</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>穿透</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;穿透&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此模式可用于图层组。在混合模式下拉列表中选择&lt;b&gt;穿透&lt;/b&gt;后，组内的图层会像未编组一样，照常相互作用并与下方图层作用。</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;正常&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;当前图层与下方图层之间没有相互作用，即上方图层的所有像素照常显示。此模式下只能通过调整不透明度来实现混合。</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>溶解</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;溶解&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;当不透明度低于 100% 时起作用。降低不透明度会随机隐藏上方图层的像素，并在其位置显示下方图层的像素。</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>变暗</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;变暗&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在此模式下，上方图层看起来比下方图层更暗。上方图层的暗像素保持不变，白色将变为透明。</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>正片叠底</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;正片叠底&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上方图层使下方图层变暗。颜色以变得更浓的方式组合，图像变暗。白色将变为透明。</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>颜色加深</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色加深&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在此模式下，通过将下方图层较暗的像素与上方图层的颜色混合来提高对比度。图层上的白色像素变为透明。此模式下的阴影比“正片叠底”更浓重。</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>线性加深</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;线性加深&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;作用与&lt;b&gt;颜色加深&lt;/b&gt;相同，但效果更柔和。</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;深色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;比较上下图层的像素，显示较暗的像素。</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>变亮</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;变亮&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在此模式下，上方图层较亮的区域替换下方图层较暗的区域。上方图层较亮的像素保持不变，黑色像素变为透明。</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>滤色</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;滤色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上方图层根据其亮度使下方图层变亮。上方图层的黑色变为透明。</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>颜色减淡</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色减淡&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在此模式下，根据上方图层的颜色降低对比度，使下方图层的图像变亮。上方图层的黑色变为透明。对亮部的效果比“滤色”更强。</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>线性减淡</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;线性减淡&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;作用与“颜色减淡”相同，但效果较弱。</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;浅色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;比较上下图层的像素，显示较亮的像素。</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>叠加</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;叠加&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此模式结合“正片叠底”和“滤色”的效果，将上方图层与下方图层混合。结果取决于两个图层像素的亮度：如果下方图层的像素比上方图层暗，图像变暗（正片叠底）；如果更亮，图像变亮（滤色）。</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>柔光</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;柔光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;根据上方图层的亮度使图像变亮。如果上方图层的像素比中性灰（50%）亮，图像变亮；如果比中性灰暗，下方图层变暗。如果上方图层是中性灰（正好 50%），则没有效果。</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>强光</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;强光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;与上一模式类似，上方图层的像素比中性灰暗时图像变暗（正片叠底），比中性灰亮时图像变亮（滤色）。颜色对比度比“柔光”更高。如果上方图层是中性灰（正好 50%），则没有效果。</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>线性光</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;线性光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;如果上方图层像素的颜色比 50% 灰亮，图像通过提高亮度而变亮；如果比 50% 灰暗，图像通过降低亮度而变暗。如果上方图层是 50% 灰，则没有效果。</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>亮光</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;亮光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;如果上方图层像素的颜色比 50% 灰暗，图像通过提高对比度而变暗；如果比 50% 灰亮，图像通过降低对比度而变亮。如果上方图层是 50% 灰，则没有效果。</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>点光</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;点光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;如果上方图层像素的颜色比 50% 灰亮，则替换下方图层中较暗的像素，较亮的像素保持不变；如果比 50% 灰暗，则替换下方图层中较亮的像素，较暗的像素保持不变。此模式可用于添加特殊效果。</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>实色混合</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;实色混合&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;结果像素的颜色由像素的颜色值相加得到。若某通道的和为 255 或更大，则取值 255，否则为 0。因此，所有混合像素的红、绿、蓝通道值都为 0 或 255。像素颜色被纯红、绿、蓝、青、洋红、黄、白或黑替代，产生色调分离效果。</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>差值</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;差值&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此模式显示两个图层内容之间的色调差异。颜色根据上下图层像素的亮度反相。如果上方图层为白色，下方图层的颜色反相；如果为黑色，则没有变化。</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>排除</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;排除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;与上一模式类似，颜色的反相由上下图层像素的亮度决定。中间色的像素显示为灰色，对比度降低。与白色混合会使下方图层的颜色反相；与黑色混合没有效果。</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>减去</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;减去&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在此模式下，最终像素颜色由图层像素颜色值之差决定。如果相减结果为负，像素变为黑色。</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>划分</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;划分&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;结果颜色由下方像素的颜色值除以上方像素的颜色值得到。如果对图像应用其副本，图像将完全变白。</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色相&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在此模式下，结果像素具有下方图层的亮度和饱和度，以及上方图层的色调（色相）。</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;饱和度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在此模式下，结果像素使用下方图层的亮度和色相，以及上方图层的饱和度。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在此模式下，结果像素具有下方图层的亮度，以及上方图层像素的色相和饱和度。此模式可用于图像着色。</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>明度</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;明度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在此模式下，结果像素采用下方图层的色相和饱和度，以及上方图层的亮度。</translation>
    </message>
    <message>
        <source>Linear Height</source>
        <translation>线性高度</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>LinearHeight_HINT</source>
        <translation>线性高度</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <translation>高度</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>打开图像</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;打开图像&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;打开要处理的图像。右键单击此按钮可显示最近使用的文件列表。&lt;br&gt;也可以将图像拖入程序的工作区。</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>图像另存为</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;图像另存为&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;打开&lt;b&gt;另存为&lt;/b&gt;对话框以保存处理后的图像。</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;打印&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;打开&lt;b&gt;打印&lt;/b&gt;对话框。</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;帮助&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;帮助文件在安装程序时复制到您的计算机上。&lt;br&gt;按此按钮可打开程序的帮助文件。快捷键为 &lt;b&gt;F1&lt;/b&gt;。</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>关于程序</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;关于程序&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;打开&lt;b&gt;关于程序&lt;/b&gt;窗口：程序的名称和版本、许可证以及联系开发者的方式。</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;应用&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将结果应用到图像并关闭插件。</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;首选项&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;打开&lt;b&gt;首选项&lt;/b&gt;对话框以更改程序的选项。</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;运行 &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;使用当前设置开始处理图像。&lt;br&gt;更改其他参数后，需要再次按此按钮，以新设置重新处理图像。</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;取消&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击此按钮关闭插件，不保存更改。</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;撤销&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;使用此按钮撤销上一步操作。可以连续撤销多步操作。</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;重做&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;使用此按钮重做上一步撤销的操作。可以连续重做多步操作。</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>批处理</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;批处理&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;打开&lt;b&gt;批处理&lt;/b&gt;对话框，自动处理一系列图像。</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>分享</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;分享&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;可将图片从程序发布到社交网络。</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>图层 %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>拷贝</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>组 %1</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>检查点 %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>选区 %1</translation>
    </message>
    <message>
        <source>Work Path</source>
        <translation>工作路径</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Incompatible Color Space</source>
        <translation>色彩空间不兼容</translation>
    </message>
    <message>
        <source>Empty LUT</source>
        <translation>空 LUT</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>导入 LUT</translation>
    </message>
    <message>
        <source>3D LUT &quot;%1&quot;
already exist, override ?</source>
        <translation>3D LUT &quot;%1&quot;
已存在，是否覆盖？</translation>
    </message>
    <message>
        <source>Error copy the LUT file to:
&quot;%1&quot;</source>
        <translation>无法将 LUT 文件复制到：
&quot;%1&quot;</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>导出 LUT</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>此预设文件适用于其他效果</translation>
    </message>
    <message>
        <source>Preset already exist</source>
        <translation>预设已存在</translation>
    </message>
    <message>
        <source>Error parsing file, line: %1</source>
        <translation>解析文件出错，行：%1</translation>
    </message>
    <message>
        <source>Error parsing file</source>
        <translation>解析文件出错</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>投影</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击色块可打开“选择颜色”对话框。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距离</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>扩展</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Layer Knocks Out</source>
        <translation>图层挖空投影</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>BaseEmboss</source>
        <translation>浮雕</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>斜面</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>枕状浮雕</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击色块可打开“选择颜色”对话框。</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>浮雕</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>阴影不透明度</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>高光不透明度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>平滑度</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>深度</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>边界</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>取消</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>Exposure</name>
    <message>
        <source>Exposure</source>
        <translation>曝光度</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Bad File Format</source>
        <translation>文件格式错误</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>无法打开文件</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>已被用户取消</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>未知异常</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>图像类型</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>选择要打开的文件</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>选择要打开的一个或多个文件</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>图层</translation>
    </message>
    <message>
        <source>Paths</source>
        <comment>Attention</comment>
        <translation>路径</translation>
    </message>
    <message>
        <source>Selections</source>
        <comment>Attention</comment>
        <translation>选区</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>色彩空间</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>位深度</translation>
    </message>
    <message>
        <source>Ilvex Info</source>
        <comment>Attention</comment>
        <translation>Ilvex 信息</translation>
    </message>
    <message>
        <source>Lost data</source>
        <comment>Attention</comment>
        <translation>丢失的数据</translation>
    </message>
    <message>
        <source>Writing to a file with the extension &apos;%1&apos; will lose the: %2,
Change the format to &apos;%3&apos;</source>
        <comment>Attention</comment>
        <translation>写入扩展名为 &apos;%1&apos; 的文件将丢失：%2，
请将格式更改为 &apos;%3&apos;</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>文件已损坏！</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>文件为顺序格式！</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>写入错误！</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>图像宽度为零！</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>读取错误！</translation>
    </message>
    <message>
        <source>The drawing has nothing to draw!</source>
        <translation>绘图中没有可绘制的内容！</translation>
    </message>
    <message>
        <source>None of the drawing&apos;s pictures can be read!</source>
        <translation>无法读取绘图中的任何图像！</translation>
    </message>
    <message>
        <source>The drawing repeats its references too often!</source>
        <translation>绘图重复引用的次数过多！</translation>
    </message>
    <message>
        <source>The drawing nests too deep!</source>
        <translation>绘图嵌套过深！</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>读取超出文件末尾！</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>块大小无效！</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>定位错误！</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC 错误！</translation>
    </message>
    <message>
        <source>Missing &apos;IHDR&apos; chunk!</source>
        <translation>缺少 &apos;IHDR&apos; 块！</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>缺少 &apos;IDAT&apos; 块！</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>缺少 &apos;IEND&apos; 块！</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>图像高度为零！</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>位深度无效！</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>颜色类型无效！</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>未知的压缩方法！</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>未知的滤波方法！</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>未知的交错方法！</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>调色板大小无效！</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>未知的配置文件压缩方法！</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>读取错误</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>无法创建 PsdFileStruct！</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>不支持的色彩空间！</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>不支持的位深度！</translation>
    </message>
    <message>
        <source>Unsupported encoding: %1</source>
        <translation>不支持的编码：%1</translation>
    </message>
    <message>
        <source>Missing &apos;svg&apos; section!</source>
        <translation>缺少 &apos;svg&apos; 部分！</translation>
    </message>
    <message>
        <source>Floating point predictor</source>
        <translation>浮点预测器</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>不支持的压缩：%1</translation>
    </message>
    <message>
        <source>Unsupported bit depth: %1</source>
        <translation>不支持的位深度：%1</translation>
    </message>
    <message>
        <source>Windows Bitmap (*.bmp)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Windows 位图 (*.bmp)</translation>
    </message>
    <message>
        <source>High Dynamic Range Image File (*.hdr)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>高动态范围图像文件 (*.hdr)</translation>
    </message>
    <message>
        <source>Joint Photographic Experts Group (*.jpg *.jpeg)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Joint Photographic Experts Group (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>ILVEX Document (*.ilvex)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>ILVEX 文档 (*.ilvex)</translation>
    </message>
    <message>
        <source>Open Document Image (*.odi)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Open Document 图像 (*.odi)</translation>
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
        <translation>Photoshop 格式 (*.psd)</translation>
    </message>
    <message>
        <source>Large Document Photoshop Format (*.psb)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Photoshop 大型文档格式 (*.psb)</translation>
    </message>
    <message>
        <source>RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>RAW 图像 (*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)</translation>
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
        <translation>WebP 图像 (*.webp)</translation>
    </message>
    <message>
        <source>The image is too wide for run-length scanlines!</source>
        <translation>图像过宽，无法写入游程编码扫描线！</translation>
    </message>
    <message>
        <source>Old-style JPEG whose scan runs on across strips is not supported!</source>
        <translation>不支持扫描跨条带延续的旧式 JPEG！</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>图像过大！</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>无法创建 JpegFileStruct！</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>TIFF 标记错误！</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>无法创建 TiffFileStruct！</translation>
    </message>
</context>
<context>
    <name>Gradient</name>
    <message>
        <source>Warning</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>Do you want to delete %1?</source>
        <translation>是否删除 %1？</translation>
    </message>
    <message>
        <source>Reverse Gradient</source>
        <translation>反向渐变</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>新建渐变</translation>
    </message>
    <message>
        <source>Gradients Library Files</source>
        <translation>渐变库文件</translation>
    </message>
    <message>
        <source>Import Gradients Library</source>
        <translation>导入渐变库</translation>
    </message>
    <message>
        <source>Export Gradients Library</source>
        <translation>导出渐变库</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
</context>
<context>
    <name>GradientLibrary</name>
    <message>
        <source>Form</source>
        <translation>形状</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>新建渐变</translation>
    </message>
    <message>
        <source>Delete Gradient</source>
        <translation>删除渐变</translation>
    </message>
    <message>
        <source>Import Library</source>
        <translation>导入库</translation>
    </message>
    <message>
        <source>Export Library</source>
        <translation>导出库</translation>
    </message>
    <message>
        <source>Gradients Library</source>
        <translation>渐变库</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>无法读取文件 %1：
%2。</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>无法写入文件 %1：
%2。</translation>
    </message>
</context>
<context>
    <name>GradientMapNoise</name>
    <message>
        <source>Color model</source>
        <translation>颜色模型</translation>
    </message>
    <message>
        <source>Channel1</source>
        <translation>通道 1</translation>
    </message>
    <message>
        <source>Channel2</source>
        <translation>通道 2</translation>
    </message>
    <message>
        <source>Channel3</source>
        <translation>通道 3</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>粗糙度</translation>
    </message>
    <message>
        <source>Random Seed</source>
        <translation>随机种子</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>仿色</translation>
    </message>
    <message>
        <source>Add transparency</source>
        <translation>增加透明度</translation>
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
        <translation>平滑度</translation>
    </message>
    <message>
        <source>Use alpha gradient</source>
        <translation>使用 Alpha 渐变</translation>
    </message>
</context>
<context>
    <name>Guidelines</name>
    <message>
        <source>Guidelines is locked</source>
        <translation>参考线已锁定</translation>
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
        <translation>参考线</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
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
        <translation>添加</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>更改</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HistoryComponent_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;历史记录&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;历史记录面板列出对文件所做的每一项更改。单击列表中的项目，可将文件恢复到之前的状态。</translation>
    </message>
    <message>
        <source>HistoryComponent_Thumbnail_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;原始图像&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;原始图像的缩览图。缩览图旁边显示文件信息：名称、大小（像素）、颜色模式、配置文件以及创建日期和时间。</translation>
    </message>
    <message>
        <source>HistoryComponent_InfoLabel_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;文件信息&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;文件信息：名称、大小（像素）、颜色模式、配置文件和创建日期。</translation>
    </message>
    <message>
        <source>HistoryComponent_Tree_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;更改历史记录&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;更改历史记录按线性排列。这意味着，如果返回到任一中间状态并执行操作，列表中其后的所有操作都将被永久删除，检查点除外（检查点将移到列表顶部）。在列表中选择&lt;b&gt;打开&lt;/b&gt;可将文件恢复到初始状态。</translation>
    </message>
    <message>
        <source>HistoryComponent_btnFlipState_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;撤销/重做历史记录状态&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮在列表中的两个状态之间切换。</translation>
    </message>
    <message>
        <source>HistoryComponent_btnEndGroup_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;退出模式&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮退出当前编辑模式并应用其所有更改。</translation>
    </message>
    <message>
        <source>HistoryComponent_btnNewDoc_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;从当前状态新建图像&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此命令使用当前处理节点的设置创建新文档。</translation>
    </message>
    <message>
        <source>HistoryComponent_btnCheckpoint_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;检查点&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;检查点保存图像的当前状态，而不保存对其所做更改的历史记录。要重命名检查点，请双击检查点名称，输入新名称，然后在 Windows 上按 &lt;b&gt;Enter&lt;/b&gt;，在 Mac 上按 &lt;b&gt;Return&lt;/b&gt;。</translation>
    </message>
    <message>
        <source>HistoryComponent_btnDelete_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;删除状态&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击此按钮，所选状态下方的所有状态都将被删除，所有检查点将移到列表顶部。如果在选中检查点时按此按钮，则删除该检查点。</translation>
    </message>
    <message>
        <source>HistoryComponent_btnCollapse_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;折叠组&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮将所有更改合并为一个状态，并删除各元素的单独历史记录。按下此按钮后，组中的各个元素将无法编辑。</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>从当前状态新建文档</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>创建检查点</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>删除状态</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>折叠组</translation>
    </message>
    <message>
        <source>New Document</source>
        <translation>新建文档</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>创建检查点</translation>
    </message>
    <message>
        <source>Source for HistoryBrush</source>
        <translation>历史记录画笔的源</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>折叠组</translation>
    </message>
</context>
<context>
    <name>Ilvex::DataView::Navigator</name>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;导航器&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;整个图像的缩览图；方框标出图像窗口中显示的部分。在其中单击或拖动可移动视图；在字段中输入或选择缩放比例，或拖动滑块进行缩放。</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>适合视图</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>导航器</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>缩放比例</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>放大</translation>
    </message>
</context>
<context>
    <name>IlvexAngleParamClass</name>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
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
        <translation>名称</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击色块，在颜色选择对话框中设置发光的颜色。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>内发光</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>阻塞</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>范围</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击色块可打开“选择颜色”对话框。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>内阴影</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距离</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>阻塞</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
</context>
<context>
    <name>LUT</name>
    <message>
        <source>Choose 3DLUT file</source>
        <translation>选择 3D LUT 文件</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>访问 %1 主页</translation>
    </message>
    <message>
        <source>About ILVEX</source>
        <translation>关于 ILVEX</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>No help is installed. The help files are looked for in %1.</source>
        <translation>未安装帮助。帮助文件的查找位置为 %1。</translation>
    </message>
    <message>
        <source>The help %1 is installed, but no program could open it.</source>
        <translation>帮助 %1 已安装，但没有程序能够打开它。</translation>
    </message>
    <message>
        <source>The online tutorial %1 could not be opened in a web browser.</source>
        <translation>无法在网页浏览器中打开在线教程 %1。</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>英寸</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>毫米</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>厘米</translation>
    </message>
    <message>
        <source>points</source>
        <translation>点</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>派卡</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>百分比</translation>
    </message>
    <message>
        <source>px</source>
        <comment>Short</comment>
        <translation>px</translation>
    </message>
    <message>
        <source>in</source>
        <comment>Short</comment>
        <translation>in</translation>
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
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击色块可打开“选择颜色”对话框。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>外发光</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>扩展</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>范围</translation>
    </message>
</context>
<context>
    <name>PhotoFilter</name>
    <message>
        <source>Filter</source>
        <translation>滤镜</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>outlineForeground_HINT</source>
        <translation>单击以选择滤镜的颜色</translation>
    </message>
    <message>
        <source>Lightness Coefficient</source>
        <translation>浓度</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>保留明度</translation>
    </message>
    <message>
        <source>Warming Filter (85)</source>
        <translation>加温滤镜 (85)</translation>
    </message>
    <message>
        <source>Warming Filter (LBA)</source>
        <translation>加温滤镜 (LBA)</translation>
    </message>
    <message>
        <source>Warming Filter(81)</source>
        <translation>加温滤镜 (81)</translation>
    </message>
    <message>
        <source>Cooling Filter (80)</source>
        <translation>冷却滤镜 (80)</translation>
    </message>
    <message>
        <source>Cooling Filter (LBB)</source>
        <translation>冷却滤镜 (LBB)</translation>
    </message>
    <message>
        <source>Cooling Filter (82)</source>
        <translation>冷却滤镜 (82)</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>橙</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>青</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>紫</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>洋红</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>深褐</translation>
    </message>
    <message>
        <source>Deep Red (85)</source>
        <translation>深红 (85)</translation>
    </message>
    <message>
        <source>Deep Blue (85)</source>
        <translation>深蓝 (85)</translation>
    </message>
    <message>
        <source>Deep Emerald (85)</source>
        <translation>深祖母绿 (85)</translation>
    </message>
    <message>
        <source>Deep Yellow (85)</source>
        <translation>深黄 (85)</translation>
    </message>
    <message>
        <source>Underwater</source>
        <translation>水下</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>预设</translation>
    </message>
</context>
<context>
    <name>Profiles</name>
    <message>
        <source>Import profile</source>
        <translation>导入配置文件</translation>
    </message>
    <message>
        <source>Incompatible profile color space</source>
        <translation>配置文件的色彩空间不兼容</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
</context>
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>不应用(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>不保存(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>应用(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>是否将更改应用到 %1？</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>是否应用更改？</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>是否保存对 %1 的更改？</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>是否保存更改？</translation>
    </message>
</context>
<context>
    <name>SampleTab</name>
    <message>
        <source>Fit To View</source>
        <translation>适合视图</translation>
    </message>
    <message>
        <source>Fill View</source>
        <translation>填充视图</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击色块可打开“选择颜色”对话框。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>光泽</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距离</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>反相</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Save as BMP:</source>
        <translation>保存为 BMP:</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>翻转行顺序</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>压缩 (RLE)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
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
        <translation>保存为 Ilvex 格式:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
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
        <translation>保存为 JPEG:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>品质</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Save as PNG:</source>
        <translation>保存为 PNG:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>交错</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>压缩</translation>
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
        <translation>保存为 PSD:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>图层</translation>
    </message>
    <message>
        <source>Paths</source>
        <translation>路径</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTGAClass</name>
    <message>
        <source>Save as TGA:</source>
        <translation>保存为 TGA:</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>压缩 (RLE)</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>翻转行顺序</translation>
    </message>
    <message>
        <source>Packed</source>
        <translation>打包</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG 品质</translation>
    </message>
</context>
<context>
    <name>SaveOptionsWebpClass</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Save as Webp:</source>
        <translation>保存为 WebP:</translation>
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
        <translation>无损</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>品质</translation>
    </message>
</context>
<context>
    <name>SelectiveColorUIClass</name>
    <message>
        <source>Tone</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>青色</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>洋红</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>Neutrals</source>
        <translation>中性色</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>青色</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>洋红</translation>
    </message>
    <message>
        <source>Yallow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>Relative</source>
        <translation>相对</translation>
    </message>
</context>
<context>
    <name>ShapesFS_UIClass</name>
    <message>
        <source>Fill</source>
        <translation>填充</translation>
    </message>
    <message>
        <source>Stroke</source>
        <translation>描边</translation>
    </message>
</context>
<context>
    <name>ShapesFillUIClass</name>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>字体颜色</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击色块可打开“选择颜色”对话框。</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>与图层对齐</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>仿色</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>MotionAngle_HINT</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>平滑度</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>默认值</translation>
    </message>
</context>
<context>
    <name>ShapesStrokeUIClass</name>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>字体颜色</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击色块可打开“选择颜色”对话框。</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>默认值</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>设置图像视图模式</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>交换原图与结果的位置</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>更改主窗口的背景颜色</translation>
    </message>
    <message>
        <source>Run color dialog</source>
        <translation>打开颜色选择对话框</translation>
    </message>
    <message>
        <source>Set custom color</source>
        <translation>设置自定义颜色</translation>
    </message>
    <message>
        <source>Reset to default</source>
        <translation>恢复默认值</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>内部</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>外部</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>居中</translation>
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
        <translation>退出 %1</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>新建参考线</translation>
    </message>
    <message>
        <source>Refresh Guidelines</source>
        <translation>移动参考线</translation>
    </message>
    <message>
        <source>Delete Guideline</source>
        <translation>删除参考线</translation>
    </message>
    <message>
        <source>Changing Guidelines</source>
        <translation>更改参考线</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>清除参考线</translation>
    </message>
    <message>
        <source>Adjustment Property</source>
        <translation>调整属性</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>混合属性</translation>
    </message>
    <message>
        <source>Layer Effect Options</source>
        <translation>图层效果选项</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>形状图层属性</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>填充</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>新建图层</translation>
    </message>
    <message>
        <source>Layer Mask</source>
        <translation>图层蒙版</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>取消选择</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>反选</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>切换状态</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>撤销 %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>重做 %1</translation>
    </message>
    <message>
        <source>Position State</source>
        <translation>位置状态</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>栅格化图层</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>合并组</translation>
    </message>
    <message>
        <source>Merge Clipping Mask</source>
        <translation>合并剪贴蒙版</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>合并可见图层</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>全部合并</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>合并图层</translation>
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
        <translation>问题、警告或消息</translation>
    </message>
</context>
<context>
    <name>WorkSpace</name>
    <message>
        <source>Guidelines Dialog...</source>
        <translation>参考线...</translation>
    </message>
    <message>
        <source>Guideline Delete</source>
        <translation>删除参考线</translation>
    </message>
    <message>
        <source>Lock Guidelines</source>
        <translation>锁定参考线</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>清除参考线</translation>
    </message>
    <message>
        <source>GuidelinesDlg_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;参考线&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;单击可打开&lt;b&gt;参考线&lt;/b&gt;对话框，在其中新建参考线并更改其位置。</translation>
    </message>
    <message>
        <source>GuidelineDelete_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;删除参考线&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;此命令删除所选参考线。</translation>
    </message>
    <message>
        <source>LockGuidelines_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;锁定参考线&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;勾选以锁定参考线，防止意外移动。</translation>
    </message>
    <message>
        <source>ClearGuidelines_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;清除参考线&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;此命令删除所有参考线。</translation>
    </message>
</context>
</TS>
