<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
    <context>
        <name>Combiners</name>
        <message>
            <source>Pass Through</source>
            <translation>Пропустить</translation>
        </message>
        <message>
            <source>PassThrough_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Пропустить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Этот режим можно выбрать для группы слоёв. Если в списке режимов наложения выбран режим &lt;b&gt;Пропустить&lt;/b&gt;, слои группы взаимодействуют друг с другом и с нижележащими слоями как обычно, словно они не сгруппированы.</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>Обычный</translation>
        </message>
        <message>
            <source>Normal_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Обычный&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Активный и нижний слои не взаимодействуют: все пиксели верхнего слоя отображаются как обычно. Смешивания в этом режиме можно добиться только настройкой непрозрачности.</translation>
        </message>
        <message>
            <source>Dissolve</source>
            <translation>Растворение</translation>
        </message>
        <message>
            <source>Dissolve_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Растворение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Действует, когда непрозрачность меньше 100%. При снижении непрозрачности пиксели верхнего слоя случайным образом скрываются, и на их месте видны пиксели нижнего слоя.</translation>
        </message>
        <message>
            <source>Darken</source>
            <translation>Замена тёмным</translation>
        </message>
        <message>
            <source>Darken_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Замена тёмным&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме верхний слой выглядит темнее нижнего. Тёмные пиксели верхнего слоя остаются без изменений, а белый цвет становится прозрачным.</translation>
        </message>
        <message>
            <source>Multiply</source>
            <translation>Умножение</translation>
        </message>
        <message>
            <source>Multiply_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Умножение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Верхний слой затемняет нижний. Цвета сочетаются так, что становятся плотнее. Изображение темнеет. Белый цвет становится прозрачным.</translation>
        </message>
        <message>
            <source>Color Burn</source>
            <translation>Затемнение основы</translation>
        </message>
        <message>
            <source>ColorBurn_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Затемнение основы&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме контраст повышается за счёт смешивания более тёмных пикселей нижнего слоя с цветом верхнего слоя. Белые пиксели слоя становятся прозрачными. Тени в этом режиме насыщеннее, чем в режиме «Умножение».</translation>
        </message>
        <message>
            <source>Linear Burn</source>
            <translation>Линейный затемнитель</translation>
        </message>
        <message>
            <source>LinearBurn_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Линейный затемнитель&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Действует как &lt;b&gt;Затемнение основы&lt;/b&gt;, но мягче.</translation>
        </message>
        <message>
            <source>Darker Color</source>
            <translation>Темнее</translation>
        </message>
        <message>
            <source>DarkerColor_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Темнее&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сравнивает пиксели верхнего и нижнего слоёв и показывает более тёмные.</translation>
        </message>
        <message>
            <source>Lighten</source>
            <translation>Замена светлым</translation>
        </message>
        <message>
            <source>Lighten_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Замена светлым&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме более светлые области верхнего слоя заменяют более тёмные области нижнего. Светлые пиксели верхнего слоя остаются без изменений, а чёрные становятся прозрачными.</translation>
        </message>
        <message>
            <source>Screen</source>
            <translation>Экран</translation>
        </message>
        <message>
            <source>Screen_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Экран&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Верхний слой осветляет нижний в зависимости от своей яркости. Чёрный цвет верхнего слоя становится прозрачным.</translation>
        </message>
        <message>
            <source>Color Dodge</source>
            <translation>Осветление основы</translation>
        </message>
        <message>
            <source>ColorDodge_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Осветление основы&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме изображение нижнего слоя осветляется за счёт снижения контраста в зависимости от цвета верхнего слоя. Чёрный цвет верхнего слоя становится прозрачным. На светлых участках эффект ещё сильнее, чем в режиме «Экран».</translation>
        </message>
        <message>
            <source>Linear Dodge</source>
            <translation>Линейный осветлитель</translation>
        </message>
        <message>
            <source>LinearDodge_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Линейный осветлитель&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Действует как «Осветление основы», но слабее.</translation>
        </message>
        <message>
            <source>Lighter Color</source>
            <translation>Светлее</translation>
        </message>
        <message>
            <source>LighterColor_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Светлее&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сравнивает пиксели верхнего и нижнего слоёв и показывает более светлые.</translation>
        </message>
        <message>
            <source>Overlay</source>
            <translation>Перекрытие</translation>
        </message>
        <message>
            <source>Overlay_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Перекрытие&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Этот режим сочетает действие режимов «Умножение» и «Экран», смешивая верхний слой с нижним. Результат зависит от яркости пикселей смешиваемых слоёв: если пиксели нижнего слоя темнее пикселей верхнего, изображение темнеет («Умножение»), если светлее — светлеет («Экран»).</translation>
        </message>
        <message>
            <source>Soft Light</source>
            <translation>Мягкий свет</translation>
        </message>
        <message>
            <source>SoftLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Мягкий свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Изображение осветляется в зависимости от яркости верхнего слоя. Если пиксели верхнего слоя светлее нейтрального серого (50%), изображение осветляется; если темнее — нижний слой затемняется. Если верхний слой нейтрально-серый (ровно 50%), эффекта нет.</translation>
        </message>
        <message>
            <source>Hard Light</source>
            <translation>Жёсткий свет</translation>
        </message>
        <message>
            <source>HardLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Жёсткий свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Как и в предыдущем режиме, изображение затемняется («Умножение»), если пиксели верхнего слоя темнее нейтрального серого, и осветляется («Экран»), если они светлее. Контраст цветов выше, чем в режиме «Мягкий свет». Если верхний слой нейтрально-серый (ровно 50%), эффекта нет.</translation>
        </message>
        <message>
            <source>Linear Light</source>
            <translation>Линейный свет</translation>
        </message>
        <message>
            <source>LinearLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Линейный свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если цвет пикселя верхнего слоя светлее 50% серого, изображение осветляется за счёт повышения яркости. Если он темнее 50% серого, изображение затемняется за счёт снижения яркости. Если верхний слой 50% серый, эффекта нет.</translation>
        </message>
        <message>
            <source>Vivid Light</source>
            <translation>Яркий свет</translation>
        </message>
        <message>
            <source>VividLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Яркий свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если цвет пикселя верхнего слоя темнее 50% серого, изображение затемняется за счёт повышения контраста. Если он светлее 50% серого, изображение осветляется за счёт снижения контраста. Если верхний слой 50% серый, эффекта нет.</translation>
        </message>
        <message>
            <source>Pin Light</source>
            <translation>Точечный свет</translation>
        </message>
        <message>
            <source>PinLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Точечный свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если цвет пикселя верхнего слоя светлее 50% серого, более тёмные пиксели нижнего слоя заменяются, а более светлые остаются без изменений. Если он темнее 50% серого, заменяются более светлые пиксели нижнего слоя, а более тёмные остаются без изменений. Режим подходит для особых эффектов.</translation>
        </message>
        <message>
            <source>Hard Mix</source>
            <translation>Жёсткое смешение</translation>
        </message>
        <message>
            <source>HardMix_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Жёсткое смешение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Цвет итогового пикселя получается сложением цветовых значений пикселей. Если сумма в каком-либо канале 255 или больше, ему присваивается 255, иначе 0. Поэтому у всех смешанных пикселей значения красного, зелёного и синего каналов равны 0 или 255. Цвета пикселей заменяются чистыми красным, зелёным, синим, голубым, пурпурным, жёлтым, белым или чёрным — получается эффект постеризации.</translation>
        </message>
        <message>
            <source>Difference</source>
            <translation>Разница</translation>
        </message>
        <message>
            <source>Difference_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Разница&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Этот режим показывает тональную разницу между содержимым двух слоёв. Цвета инвертируются в зависимости от яркости пикселей верхнего и нижнего слоёв. Если верхний слой белый, цвета нижнего слоя инвертируются, если чёрный — изменений нет.</translation>
        </message>
        <message>
            <source>Exclusion</source>
            <translation>Исключение</translation>
        </message>
        <message>
            <source>Exclusion_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Исключение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Как и в предыдущем режиме, инверсия цвета зависит от яркости пикселей верхнего и нижнего слоёв. Пиксели промежуточных цветов становятся серыми, контраст снижается. Смешивание с белым инвертирует цвета нижнего слоя, смешивание с чёрным ничего не меняет.</translation>
        </message>
        <message>
            <source>Subtract</source>
            <translation>Вычитание</translation>
        </message>
        <message>
            <source>Subtract_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Вычитание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме итоговый цвет пикселя определяется разностью цветовых значений пикселей слоёв. Если результат вычитания отрицателен, пиксель становится чёрным.</translation>
        </message>
        <message>
            <source>Divide</source>
            <translation>Деление</translation>
        </message>
        <message>
            <source>Divide_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Деление&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Итоговый цвет получается делением цветовых значений нижних пикселей на цветовые значения верхних. Если наложить на изображение его копию, оно станет полностью белым.</translation>
        </message>
        <message>
            <source>Hue</source>
            <translation>Цветовой тон</translation>
        </message>
        <message>
            <source>Hue_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цветовой тон&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме итоговые пиксели получают яркость и насыщенность нижнего слоя и цветовой тон верхнего слоя.</translation>
        </message>
        <message>
            <source>Saturation</source>
            <translation>Насыщенность</translation>
        </message>
        <message>
            <source>Saturation_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Насыщенность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме итоговые пиксели получают яркость и цветовой тон нижнего слоя и насыщенность верхнего слоя.</translation>
        </message>
        <message>
            <source>Color</source>
            <translation>Цветность</translation>
        </message>
        <message>
            <source>Color_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цветность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме итоговые пиксели сохраняют яркость нижнего слоя и получают цветовой тон и насыщенность пикселей верхнего слоя. Режим подходит для тонирования изображений.</translation>
        </message>
        <message>
            <source>Luminosity</source>
            <translation>Яркость</translation>
        </message>
        <message>
            <source>Luminosity_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Яркость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме итоговые пиксели получают цветовой тон и насыщенность нижнего слоя и яркость верхнего слоя.</translation>
        </message>
        <message>
            <source>Linear Height</source>
            <translation>Линейная высота</translation>
        </message>
        <message>
            <source>Height</source>
            <translation>Высота</translation>
        </message>
    </context>
</TS>
