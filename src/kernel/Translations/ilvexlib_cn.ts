<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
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
    </context>
</TS>
