<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Сила, %</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сила&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Насколько каждый проход кисти возвращает исходное изображение и его непрозрачность.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сила&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сколько непрозрачности убирает каждый проход кисти.</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Новое выделение</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Добавить к выделению</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Вычесть из выделения</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Пересечь с выделением</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Растушёвка</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>От центра</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Стиль</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Пропорции</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Заданный размер</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Высота</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Растушёвка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Смягчает край нарисованной фигуры: радиус размытия (сигма) в пикселях изображения; 0 оставляет край жёстким.</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сглаживание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сглаживает край эллипса, произвольного контура или многоугольника частично выделенными пикселями.</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;От центра&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Точка начала перетаскивания становится центром прямоугольника или эллипса, а не его углом.</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Стиль&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;«Обычный» свободно следует за указателем; «Пропорции» сохраняют заданное ниже отношение ширины к высоте; «Заданный размер» рисует с шириной и высотой, заданными ниже, в пикселях изображения.</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ширина&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ширина в заданных пропорциях или заданная ширина в пикселях изображения.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Высота&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Высота в заданных пропорциях или заданная высота в пикселях изображения.</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Новое выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Нарисованная фигура заменяет выделение. Перетащите выделение, чтобы сдвинуть его; его двигают и клавиши со стрелками.</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Добавить к выделению&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Нарисованная фигура добавляется к выделению. Для этого режима удерживайте Shift в начале рисования.</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Вычесть из выделения&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Нарисованная фигура вычитается из выделения. Для этого режима удерживайте Alt в начале рисования.</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Пересечь с выделением&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выделенным остаётся только то, что покрыто и фигурой, и выделением. Для этого режима удерживайте Shift и Alt.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>В слое нет данных изображения: на нём нельзя нарисовать выделение.</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>ChromaKeyColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;С помощью трёх образцов задайте цвета, которые нужно удалить. Щёлкните образец, чтобы включить пипетку и взять цвет с изображения. Дважды щёлкните образец, чтобы открыть диалог выбора цвета. Щелчок правой кнопкой по образцу очищает его.</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>Цвета</translation>
    </message>
    <message>
        <source>UseLuminance_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Фон&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите тип фона изображения. В зависимости от выбранного варианта программа удаляет пиксели разными способами.&lt;br&gt;Вариант &lt;b&gt;Однородный&lt;/b&gt; служит для удаления однотонного фона, как на снимках с синим или зелёным экраном.&lt;br&gt;Вариант &lt;b&gt;Неоднородный&lt;/b&gt; — для изображений с неровным фоном.&lt;br&gt;Вариант &lt;b&gt;Градиент&lt;/b&gt; предназначен для удаления градиентного фона.</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>Однородный</translation>
    </message>
    <message>
        <source>Non-Uniform</source>
        <translation>Неоднородный</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Градиент</translation>
    </message>
    <message>
        <source>RemoveLeave_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Удаляемые/сохраняемые цвета&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Чем больше значение &lt;b&gt;Удаляемые цвета&lt;/b&gt;, тем больше оттенков заданного цвета удаляется из изображения.&lt;br&gt;Чем больше значение &lt;b&gt;Сохраняемые цвета&lt;/b&gt;, тем больше оттенков заданного цвета остаётся на изображении.&lt;br&gt;Диапазон между этими параметрами определяет, сколько пикселей станут полупрозрачными.</translation>
    </message>
    <message>
        <source>Remove Less</source>
        <translation>Удаляемые цвета</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>Сохраняемые цвета</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Восстановление краёв&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр заменяет цвета полупрозрачных пикселей на краях фрагмента цветами соседних непрозрачных пикселей.</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Восстановление краёв</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Обесцвечивание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр снижает насыщенность полупрозрачных пикселей на краях вырезанного объекта.</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Обесцвечивание</translation>
    </message>
    <message>
        <source>SmartBlur_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размытие&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр размывает края фрагмента.</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>Размытие</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Режим просмотра&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите, как показывать выделение/объект в окне изображения.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>BlurRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Радиус размытия&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Смягчает всю прозрачность вырезанного объекта размытием по Гауссу с этим радиусом (в пикселях); 0 оставляет её резкой. Включение выключает &lt;b&gt;Размытие&lt;/b&gt;, и наоборот.</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>Радиус размытия</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Original</source>
        <translation>Оригинал</translation>
    </message>
    <message>
        <source>Direct</source>
        <translation>Оттенки серого</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>Трёхцветная карта</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Маска</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>Инвертированная маска</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>На чёрном</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>На белом</translation>
    </message>
    <message>
        <source>On Background</source>
        <translation>На своём фоне</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Прямоугольное выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Перетащите по изображению, чтобы выделить прямоугольную область; перетащите внутри выделения, чтобы сдвинуть его. Удерживайте Shift, чтобы добавить к выделению, Alt — чтобы вычесть, обе — чтобы оставить пересечение. Щелчок правой кнопкой открывает параметры инструмента.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Овальное выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Перетащите по изображению, чтобы выделить овальную область; перетащите внутри выделения, чтобы сдвинуть его. Удерживайте Shift, чтобы добавить к выделению, Alt — чтобы вычесть, обе — чтобы оставить пересечение. Щелчок правой кнопкой открывает параметры инструмента.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Произвольное выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Удерживая левую кнопку, нарисуйте контур области от руки; отпускание кнопки замыкает его. Удерживайте Shift, чтобы добавить к выделению, Alt — чтобы вычесть, обе — чтобы оставить пересечение.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Многоугольное выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкайте, чтобы расставить вершины многоугольника, и дважды щёлкните, чтобы замкнуть его. Удерживайте Shift, чтобы добавить к выделению, Alt — чтобы вычесть, обе — чтобы оставить пересечение.</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Рука&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Прокручивает видимую область изображения в окне. Чтобы сдвинуть изображение, наведите на него курсор, нажмите левую кнопку и, удерживая её, перемещайте изображение в окне.&lt;br&gt;Можно также удерживать пробел и перетаскивать изображение левой кнопкой мыши.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Масштаб&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент меняет масштаб изображения. Обведите прямоугольную область, удерживая левую кнопку мыши, и эта область увеличится до размера окна изображения.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>Панель управления</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Другие инструменты</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Команды</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>Ручной режим</translation>
    </message>
    <message>
        <source>Apply Image</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Открыть проект</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Сохранить проект</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Рука</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Уменьшить кисть</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Увеличить кисть</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>Очистить выделенное</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>Очистить вне выделения</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Снять выделение</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Выделить всё</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Инвертировать выделение</translation>
    </message>
    <message>
        <source>Object Selection</source>
        <translation>Выделение объекта</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Быстрое выделение</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Следующее выделение</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Волшебная кисть</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Кисть восстановления</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>Кисть-ластик</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Кисть размытия</translation>
    </message>
    <message>
        <source>Desaturate Brush</source>
        <translation>Кисть обесцвечивания</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>Пипетка сохранения</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>Пипетка удаления</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>Сменить пипетку</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>Под панелью настроек</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Под окном изображения</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Масштаб интерфейса</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Тема интерфейса</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Начальный масштаб</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>По размеру окна</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Последние файлы</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Панель подсказок</translation>
    </message>
    <message>
        <source>Auto Point Selection AI</source>
        <translation>Автовыделение по точкам (ИИ)</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Закрепить панель управления</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Горячие клавиши</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>В списке может быть не более 5 цветов.</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Маскирование&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите инструмент слева и отметьте объект: закрасьте его кистью «Быстрое выделение» или нарисуйте вокруг него выделение и очистите всё снаружи (Ctrl+Delete). Наведите указатель на любой элемент, чтобы прочитать, что он делает. Нажмите OK (Ctrl+S), чтобы вернуть маскированное изображение.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Ошибка при передаче данных изображения в основное приложение</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Оригинал</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>Маскирование</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Drop Area Pencil</source>
        <translation>Карандаш удаления</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>Карандаш перехода</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>Карандаш сохранения</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>Ластик штрихов</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Быстрое выделение</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Волшебная кисть</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Кисть восстановления</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>Кисть-ластик</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Кисть размытия</translation>
    </message>
    <message>
        <source>Desaturation Brush</source>
        <translation>Кисть обесцвечивания</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>Сохраняемые цвета</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>Удаляемые цвета</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>Пипетка сохранения</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>Пипетка удаления</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>Удалить цвет</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сохраняемые цвета&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Цвета из этого списка будут включены в выделение.&lt;br&gt;Щёлкните значок пипетки, чтобы включить инструмент, а затем щёлкните точку на изображении.</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Удаляемые цвета&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Цвета из этого списка будут исключены из выделения.&lt;br&gt;Щёлкните значок пипетки, чтобы включить инструмент, а затем щёлкните точку на изображении.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Пипетка сохранения&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите пипеткой цвета, которые нужно сохранить. Они появятся в списке &lt;b&gt;Сохраняемые цвета&lt;/b&gt;. Чтобы выбрать цвет, щёлкните значок пипетки, а затем щёлкните точку на изображении.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Пипетка удаления&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите пипеткой цвета, которые нужно удалить. Они появятся в списке &lt;b&gt;Удаляемые цвета&lt;/b&gt;. Чтобы выбрать цвет, щёлкните значок пипетки, а затем щёлкните точку на изображении.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Удалить цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните значок, чтобы удалить выбранный цвет из списка. Несколько цветов можно выбрать с клавишей Ctrl. Очистить список можно через меню, которое открывается щелчком правой кнопкой по списку.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Удалить цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните значок, чтобы удалить выбранный цвет из списка. Несколько цветов можно выбрать с клавишей Ctrl. Очистить список можно через меню, которое открывается щелчком правой кнопкой по списку.</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Открыть проект&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Открывает сохранённый проект: штрихи, списки цветов и настройки прошлого сеанса.</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сохранить проект&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сохраняет штрихи, списки цветов и настройки в файл проекта, чтобы продолжить работу позже.</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Показать штрихи&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает или скрывает штрихи карандаша поверх изображения.</translation>
    </message>
    <message>
        <source>btnChroma_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Хромакей&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Вырезает объект, снятый на однотонном фоне, удаляя цвет фона.</translation>
    </message>
    <message>
        <source>btnRefine_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Уточнить край&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Работает с краями результата: отметьте волосы, мех и другие тонкие или полупрозрачные края, чтобы они были рассчитаны детально.</translation>
    </message>
    <message>
        <source>btnBackground_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Свой фон&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает результат на выбранном вами фоне, чтобы оценить, как вырезанный объект смотрится на нём.</translation>
    </message>
    <message>
        <source>btnAuto_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Авто&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Маска рассчитывается по штрихам карандаша. Отметьте области для сохранения и удаления, затем запустите расчёт.</translation>
    </message>
    <message>
        <source>btnManual_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Вручную&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кисти меняют маску прямо там, где вы рисуете, без нового расчёта.</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Обучение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает рядом с изображением советы по работе с инструментами.</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Карандаш сохранения&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Закрасьте части изображения, которые нужно сохранить.</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Карандаш удаления&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Закрасьте части изображения, которые нужно удалить.</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Карандаш перехода&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Закрасьте края, где объект смешивается с фоном, например волосы, мех или дым; там маска рассчитывается детально.</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ластик штрихов&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Стирает штрихи карандаша там, где вы рисуете; само изображение не меняется.</translation>
    </message>
    <message>
        <source>BTN_SMART_POINT_SELECTION_TOOL</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Выделение по точкам&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните объект, чтобы выделить его; каждый щелчок добавляет область вокруг точки.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Быстрое выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Закрасьте область: выделение расширяется до краёв похожих цветов вокруг кисти.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Волшебная кисть&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Рисуйте по результату: под кистью сохраняемые цвета становятся непрозрачными, а удаляемые — прозрачными.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Кисть размытия&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Смягчает края маски под кистью.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Кисть-ластик&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Делает изображение под кистью прозрачным.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_DESATURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Кисть обесцвечивания&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Убирает цвет из каймы, оставленной прежним фоном под кистью.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Кисть восстановления&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Возвращает под кистью исходное изображение и его непрозрачность.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Изображение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Рисуйте на изображении текущим инструментом. Чтобы сдвинуть вид, удерживайте пробел и перетаскивайте.</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Навигатор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Всё изображение в уменьшенном виде: перетащите рамку, чтобы выбрать показываемую часть.</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Приоритет краёв&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Насколько точно граница маски следует краям, найденным на изображении.</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Искать похожие области&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ищет области отмеченных цветов и в других местах изображения, например фон, видимый сквозь отверстия в объекте.</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Гладкость маски&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Насколько сглаживается маска: большие значения дают более мягкие и округлые края.</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Резкость краёв&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Повышает контраст краёв маски, так что мягкие переходы становятся жёстче.</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Чувствительность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сколько мелких деталей остаётся в областях перехода: вправо полупрозрачные части становятся непрозрачнее, влево — прозрачнее.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Загрузить список цветов&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Читает сохраняемые и удаляемые цвета из файла.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сохранить список цветов&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Записывает сохраняемые и удаляемые цвета в файл, чтобы использовать их с другими изображениями.</translation>
    </message>
    <message>
        <source>COMPLEX_TRANSITION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Переход&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Для каждого сохраняемого цвета: насколько волшебная кисть считает похожие оттенки этим цветом.</translation>
    </message>
    <message>
        <source>COMPLEX_WEIGHT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Вес&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Для каждого сохраняемого цвета: насколько он перевешивает удаляемые цвета, когда решает волшебная кисть. Показывается, если кисть учитывает веса.</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Режим просмотра&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Открывает выбор показа результата: на прозрачном или цветном фоне, как полутоновая маска или как трёхцветная карта. Также открывается щелчком правой кнопкой по кнопке.</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Прозрачный фон&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает вырезанный объект; удалённые области прозрачны (видна шахматная доска).</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цветной фон&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает вырезанный объект на однотонном цветном фоне. Наведите указатель на кнопку, чтобы выбрать цвет.</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Полутоновая маска&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает маску в оттенках серого: белое сохраняется, чёрное удаляется, серое полупрозрачно.</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Трёхцветная карта&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает маску тремя тонами: сохраняемые области, удаляемые области и переход между ними.</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>History</source>
        <translation>История</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>Открыть проект</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Сохранить проект</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Показать штрихи</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <translation>Хромакей</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <translation>Уточнить край</translation>
    </message>
    <message>
        <source>User&apos;s Background</source>
        <translation>Свой фон</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>Обучение</translation>
    </message>
    <message>
        <source>PointSelection</source>
        <translation>Выделение по точкам</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Цвет фона</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>Загрузить список цветов</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>Сохранить список цветов</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>Вручную</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>Приоритет краёв</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>Искать похожие области</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>Гладкость маски</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>Резкость краёв</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>Чувствительность</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Переход</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Вес</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>Как это сделать?</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>Режим просмотра...</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>Прозрачный фон</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>Цветной фон</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>Полутоновая маска</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>Трёхцветная карта</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Source image has no alpha channel</source>
        <translation>У исходного изображения нет альфа-канала</translation>
    </message>
    <message>
        <source>Source image has read-only alpha channel</source>
        <translation>Альфа-канал исходного изображения доступен только для чтения</translation>
    </message>
    <message>
        <source>Source image load error</source>
        <translation>Ошибка загрузки исходного изображения</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Очистить всё</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Unknown preset file format, can&apos;t get a image info</source>
        <translation>Неизвестный формат файла наборов: не удаётся получить сведения об изображении</translation>
    </message>
    <message>
        <source>This preset file from image with another size</source>
        <translation>Этот файл наборов создан для изображения другого размера</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>Ошибка загрузки набора</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>Ошибка сохранения набора</translation>
    </message>
    <message>
        <source>Error opening %1:
%2</source>
        <translation>Ошибка открытия %1:
%2</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>View Mode:</source>
        <translation>Просмотр:</translation>
    </message>
    <message>
        <source>Plus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Уточнить радиус&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент позволяет точнее задать область уточнения края выделения или маски (синяя зона).</translation>
    </message>
    <message>
        <source>Minus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Восстановить край&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент восстанавливает исходное выделение/маску (красная зона).</translation>
    </message>
    <message>
        <source>Erase Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ластик&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструмент позволяет удалять штрихи, и синие, и красные.</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>Жёсткость</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Гладкость</translation>
    </message>
    <message>
        <source>Plus Refine Tool</source>
        <translation>Уточнить радиус</translation>
    </message>
    <message>
        <source>Minus Refine Tool</source>
        <translation>Восстановить край</translation>
    </message>
    <message>
        <source>Erase Refine Tool</source>
        <translation>Ластик</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Порог</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Переход</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Растушёвка</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Контраст</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Сдвиг</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>SelectionOrMask_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Что уточнять&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Укажите тип изменяемой области. Выберите &lt;strong&gt;Выделение&lt;/strong&gt;, чтобы изменить контур выделения, или &lt;strong&gt;Вырезка&lt;/strong&gt;, чтобы подправить края вырезанного объекта.</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Режим просмотра&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите, как показывать выделение/объект.</translation>
    </message>
    <message>
        <source>ToolSize_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размер&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Наибольшая ширина линии, проводимой кистью (в пикселях).</translation>
    </message>
    <message>
        <source>Tool Hardness_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Жёсткость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Степень размытости внешнего края кисти.</translation>
    </message>
    <message>
        <source>StrokeVisibility_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Показать выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если флажок установлен, выделение видно всегда. Если снят, выделение видно только во время правки, а в остальное время скрыто.</translation>
    </message>
    <message>
        <source>EdgeRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Радиус&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр задаёт ширину области вокруг выделения/вырезки, в которой уточняется край.</translation>
    </message>
    <message>
        <source>Threshold_Transition_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Порог&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;Параметр задаёт диапазон яркости/цвета пикселей, которые удаляются при увеличении параметра.&lt;br&gt;&lt;br&gt;&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Переход&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;Параметр делает переход внутри заданной области более плавным.</translation>
    </message>
    <message>
        <source>Smooth_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Гладкость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр сглаживает углы области, делает контур выделения/маски более гладким.</translation>
    </message>
    <message>
        <source>Feather_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Растушёвка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр смягчает переход между выделением/объектом и окружающим фоном, создавая полупрозрачную область.</translation>
    </message>
    <message>
        <source>Contrast_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Контраст&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр делает края выделения/объекта резче.</translation>
    </message>
    <message>
        <source>Shift_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сдвиг&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр сужает или расширяет выделение/объект в пределах области перехода, меняя прозрачность полупрозрачных пикселей.</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Восстановление краёв&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр заменяет цвета полупрозрачных пикселей на краях фрагмента цветами соседних непрозрачных пикселей.</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Обесцвечивание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр (только для режима &lt;b&gt;Вырезка&lt;/b&gt;) снижает насыщенность полупрозрачных пикселей на краях вырезанного объекта.</translation>
    </message>
    <message>
        <source>ResetAll_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сброс&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Все изменения, сделанные в этом режиме, отменяются, а параметры получают значения по умолчанию.</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Уточнять:</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Вырезка</translation>
    </message>
    <message>
        <source>Stroke Visibility</source>
        <translation>Показать выделение</translation>
    </message>
    <message>
        <source>Edge Radius</source>
        <translation>Радиус</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Восстановление краёв</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Выделение</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>Просмотр:</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>Жёсткость</translation>
    </message>
    <message>
        <source>Threshold / Transition</source>
        <translation>Порог / Переход</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Гладкость</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Растушёвка</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Контраст</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Сдвиг</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Обесцвечивание</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Нарисуйте штрихи удаления (красные)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Нарисуйте штрихи сохранения (синие)</translation>
    </message>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>Мало штрихов удаления (красных)</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>Мало штрихов сохранения (синих)</translation>
    </message>
    <message>
        <source>The included(blue) and excluded(red) marks lie on areas of the same colour, so they cannot be told apart. Please, mark areas whose colours differ, or mark closer to the edge between them</source>
        <translation>Штрихи сохранения (синие) и удаления (красные) лежат на областях одного цвета, и их нельзя различить. Отметьте области разных цветов или рисуйте ближе к границе между ними</translation>
    </message>
    <message>
        <source>The foreground layer or its mask is missing</source>
        <translation>Нет слоя переднего плана или его маски</translation>
    </message>
    <message>
        <source>Image not preprocessed</source>
        <translation>Изображение не подготовлено</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Нарисуйте штрихи удаления (красные)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Нарисуйте штрихи сохранения (синие)</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>Brush size</source>
        <translation>Размер кисти</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Жёсткость кисти</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размер кисти&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Диаметр кисти в пикселях изображения. Перетащите ползунок или введите значение; контур на изображении показывает размер при текущем масштабе.</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Жёсткость кисти&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Какая часть кисти рисует в полную силу: при 100% весь круг, при меньших значениях край к ободу постепенно ослабевает.</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;По умолчанию&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Возвращает параметрам инструмента исходные значения.</translation>
    </message>
    <message>
        <source>STROKE_ERASE_MODE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Режим&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Какие штрихи удаляет ластик штрихов: все или только красные (удаление), зелёные (переход) или синие (сохранение).</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Stroke erase tool</comment>
        <translation>Режим:</translation>
    </message>
    <message>
        <source>Erase All</source>
        <comment>Stroke erase tool</comment>
        <translation>Стереть все</translation>
    </message>
    <message>
        <source>Erase red only</source>
        <comment>Stroke erase tool</comment>
        <translation>Только красные</translation>
    </message>
    <message>
        <source>Erase green only</source>
        <comment>Stroke erase tool</comment>
        <translation>Только зелёные</translation>
    </message>
    <message>
        <source>Erase blue only</source>
        <comment>Stroke erase tool</comment>
        <translation>Только синие</translation>
    </message>
    <message>
        <source>DesaturBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сила&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Насколько каждый проход кисти приближает цвета к серому. При 100% закрашенные пиксели полностью теряют цвет.</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>Размытие</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размытие&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Радиус размытия, которое кисть применяет к краю маски, в пикселях.</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Образец&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если включено, кисть стирает только там, где цвет похож на цвет в точке начала штриха; &lt;b&gt;Допуск&lt;/b&gt; задаёт, насколько близким он должен быть.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Допуск</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Сохраняемые цвета</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>Удаляемые цвета</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Чувствительность сохранения/удаления&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Пиксели, которые ближе к удаляемому цвету, чем левое значение, становятся прозрачными; пиксели дальше правого значения сохраняют непрозрачность; между ними непрозрачность меняется плавно.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Чувствительность</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Чувствительность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Повышает или понижает частичную непрозрачность, которую кисть вычисляет между сохраняемыми и удаляемыми цветами.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Очистка</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Очистка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кисть только удаляет: пиксели, похожие на удаляемый цвет, становятся прозрачнее, ничто не становится непрозрачнее.</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Расчёт</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Расчёт&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кисть вычисляет непрозрачность по обоим спискам, повышая или понижая её.</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Восстановление</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Восстановление&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кисть только восстанавливает: пиксели, похожие на сохраняемый цвет, становятся непрозрачнее, ничто не становится прозрачнее.</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>Точная настройка</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Точная настройка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Как расстояние до сохраняемых и удаляемых цветов переводится в непрозрачность.</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>Восстановление цвета</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Восстановление цвета&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Исправляет цвет частично прозрачных пикселей, убирая оттенок фона. Доступно в режиме «Расчёт».</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Сила</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сила&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Насколько сильно исправляются цвета частично прозрачных пикселей.</translation>
    </message>
    <message>
        <source>Use Lab</source>
        <translation>Использовать Lab</translation>
    </message>
    <message>
        <source>COMPLEX_UseLab_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Использовать Lab&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сравнивать цвета в цветовом пространстве Lab, которое ближе к тому, как глаз видит различия, а не в RGB.</translation>
    </message>
    <message>
        <source>Use Weights</source>
        <translation>Учитывать веса</translation>
    </message>
    <message>
        <source>COMPLEX_UseWeights_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Учитывать веса&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Учитывать приоритеты сохраняемых цветов, заданные в списке.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Вычесть</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Заменить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Штрих создаёт новое выделение вместо текущего.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Добавить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Штрих добавляет к текущему выделению.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Вычесть&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Штрих вычитает из текущего выделения.</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Допуск&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Насколько цвет может отличаться от цвета под кистью, чтобы всё же войти в выделение. При 0 кисть выделяет только то, что закрашивает.</translation>
    </message>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Команды выделения&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Открывает команды для текущего выделения: очистить маску внутри выделения (Delete) или снаружи (Ctrl+Delete), инвертировать выделение (Ctrl+I) или снять выделение (Ctrl+D).</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>ChromaKey</source>
        <translation>Хромакей</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Прямоугольное выделение</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Овальное выделение</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Произвольное выделение</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Многоугольное выделение</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Уточнение края</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Рука</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>Перемещение выделения</translation>
    </message>
    <message>
        <source>Process Velistrom</source>
        <translation>Обработка Velistrom</translation>
    </message>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Прямоугольное выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Перетащите, чтобы выделить прямоугольник. Удерживайте Shift для квадрата, Alt — чтобы рисовать от центра.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Овальное выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Перетащите, чтобы выделить эллипс. Удерживайте Shift для круга, Alt — чтобы рисовать от центра.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Произвольное выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Перетаскивайте, чтобы нарисовать контур выделения от руки; отпускание кнопки замыкает его.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Многоугольное выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкайте, чтобы расставить вершины многоугольника; чтобы замкнуть его, дважды щёлкните или щёлкните первую вершину.</translation>
    </message>
</context>
<context>
    <name>Velistrom</name>
    <message>
        <source>Velistrom preset</source>
        <translation>Набор Velistrom</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>Загрузить набор из</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>Сохранить текущий набор как</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Горячие клавиши</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Чтобы изменить сочетание, дважды щёлкните его</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
</context>
</TS>
