<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>強さ (%)</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシを 1 回なぞるごとに、元の画像とその不透明度をどれだけ戻すかを指定します。</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシを 1 回なぞるごとに、不透明度をどれだけ取り除くかを指定します。</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>新規選択範囲</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>選択範囲に追加</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>選択範囲から除外</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>選択範囲との共通範囲</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>ぼかし</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>アンチエイリアス</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>中心から</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>スタイル</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>標準</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>縦横比を固定</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>固定サイズ</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>幅</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>高さ</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ぼかし&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;描いた図形の境界を柔らかくします。ブラーの半径（シグマ）を画像のピクセル数で指定します。0 では境界がはっきりしたままです。</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;アンチエイリアス&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;楕円、フリーハンドの輪郭、多角形の境界を、部分的に選択されたピクセルで滑らかにします。</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;中心から&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ドラッグを開始した点を、長方形や楕円の角ではなく中心にします。</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;スタイル&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;「標準」はポインターに自由に追従します。「縦横比を固定」は下の幅と高さの比率を保ちます。「固定サイズ」は下の幅と高さ（画像のピクセル数）で描画します。</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;幅&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;固定する縦横比の幅の値、または固定する幅（画像のピクセル数）です。</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;高さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;固定する縦横比の高さの値、または固定する高さ（画像のピクセル数）です。</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;新規選択範囲&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;描いた図形で選択範囲を置き換えます。選択範囲はドラッグで移動できます。矢印キーでも移動できます。</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;選択範囲に追加&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;描いた図形を選択範囲に追加します。描き始めるときに Shift キーを押していても、このモードになります。</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;選択範囲から除外&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;描いた図形を選択範囲から除外します。描き始めるときに Alt キーを押していても、このモードになります。</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;選択範囲との共通範囲&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;描いた図形と選択範囲が重なる部分だけが選択されたまま残ります。Shift キーと Alt キーを押していても、このモードになります。</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>レイヤーに画像データがないため、選択範囲を描画できません。</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>ChromaKeyColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;3 つのカラープレートで、削除する色を指定します。プレートをクリックするとスポイトツールが有効になり、画像から色をサンプリングできます。プレートをダブルクリックするとカラー選択ダイアログが開きます。プレートを右クリックすると色がクリアされます。</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>色</translation>
    </message>
    <message>
        <source>UseLuminance_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;背景&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像の背景の種類を選びます。選んだオプションに応じて、異なる方法でピクセルを除去します。&lt;br&gt;ブルースクリーンやグリーンスクリーンの画像のような単色の背景を除去するには&lt;b&gt;均一&lt;/b&gt;を使用します。&lt;br&gt;背景にむらがある画像には&lt;b&gt;不均一&lt;/b&gt;を使用します。&lt;br&gt;&lt;b&gt;グラデーション&lt;/b&gt;は、グラデーションの背景を除去するためのオプションです。</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>均一</translation>
    </message>
    <message>
        <source>Non-Uniform</source>
        <translation>不均一</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>グラデーション</translation>
    </message>
    <message>
        <source>RemoveLeave_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;除去する色/保持する色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;除去する色&lt;/b&gt;の値を大きくするほど、指定した色の多くの色合いが画像から除去されます。&lt;br&gt;&lt;b&gt;保持する色&lt;/b&gt;の値を大きくするほど、指定した色の多くの色合いが画像に残ります。&lt;br&gt;この 2 つのパラメーターの間の範囲で、半透明になるピクセルの数が決まります。</translation>
    </message>
    <message>
        <source>Remove Less</source>
        <translation>除去する色</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>保持する色</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;エッジの復元&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;切り抜いた部分の境界にある半透明のピクセルの色を、隣接する不透明なピクセルの色で置き換えます。</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>エッジの復元</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;脱色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;切り抜いた被写体の境界にある半透明のピクセルの彩度を下げます。</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>脱色</translation>
    </message>
    <message>
        <source>SmartBlur_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ブラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;切り抜いた部分の境界にブラーをかけます。</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>ブラー</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;表示モード&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像ウィンドウでの選択範囲/被写体の表示方法を選びます。</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>BlurRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ブラー半径&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;切り抜いた被写体の透明度全体を、この半径（ピクセル）のガウスブラーで柔らかくします。0 ではシャープなままです。設定すると&lt;b&gt;ブラー&lt;/b&gt;はオフになり、その逆も同様です。</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>ブラー半径</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Original</source>
        <translation>オリジナル</translation>
    </message>
    <message>
        <source>Direct</source>
        <translation>グレースケール</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>3色マップ</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>マスク</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>反転マスク</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>黒背景</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>白背景</translation>
    </message>
    <message>
        <source>On Background</source>
        <translation>カスタム背景</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;長方形選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像上をドラッグして長方形の領域を選択します。選択範囲の内側をドラッグすると移動できます。Shift キーで選択範囲に追加、Alt キーで選択範囲から除外、両方で共通範囲を残します。右クリックするとツールのオプションが表示されます。</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;楕円形選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像上をドラッグして楕円形の領域を選択します。選択範囲の内側をドラッグすると移動できます。Shift キーで選択範囲に追加、Alt キーで選択範囲から除外、両方で共通範囲を残します。右クリックするとツールのオプションが表示されます。</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;フリーハンド選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;左ボタンを押したまま、領域の輪郭を手で描きます。ボタンを放すと輪郭が閉じます。Shift キーで選択範囲に追加、Alt キーで選択範囲から除外、両方で共通範囲を残します。</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;多角形選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;クリックして多角形の頂点を置き、ダブルクリックで閉じます。Shift キーで選択範囲に追加、Alt キーで選択範囲から除外、両方で共通範囲を残します。</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;手のひら&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ウィンドウに表示する画像の範囲をスクロールします。画像を動かすには、カーソルを画像の上に置き、左ボタンを押したままウィンドウ内で画像を動かします。&lt;br&gt;キーボードのスペースバーを押しながら、マウスの左ボタンで画像をドラッグすることもできます。</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ズーム&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像の表示倍率を変更します。マウスの左ボタンを押したまま長方形の領域を選択すると、その領域が画像ウィンドウの大きさまで拡大されます。</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>コントロールパネル</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>その他のツール</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>コマンド</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>手動モード</translation>
    </message>
    <message>
        <source>Apply Image</source>
        <translation>画像に適用</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>プロジェクトを開く</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>プロジェクトを保存</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>取り消し</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>手のひらツール</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>ズームツール</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>ズームイン</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>ズームアウト</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>ブラシサイズを縮小</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>ブラシサイズを拡大</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>選択範囲内を消去</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>選択範囲外を消去</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>選択を解除</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>すべてを選択</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>選択範囲を反転</translation>
    </message>
    <message>
        <source>Object Selection</source>
        <translation>オブジェクト選択</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>クイック選択</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>次の選択ツール</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>マジックブラシ</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>復元ブラシ</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>消去ブラシ</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>ブラーブラシ</translation>
    </message>
    <message>
        <source>Desaturate Brush</source>
        <translation>脱色ブラシ</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>保持する色のスポイト</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>除去する色のスポイト</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>スポイトを切り替え</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>設定パネルの下</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>画像ウィンドウの下</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>非表示</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>インターフェイスの拡大率</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>インターフェイスのテーマ</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>初期表示倍率</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>全体表示</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>最近使用したファイル</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>ヒントパネル</translation>
    </message>
    <message>
        <source>Auto Point Selection AI</source>
        <translation>AI による自動ポイント選択</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>コントロールパネルを固定</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>ショートカットキー</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>リストに使用できる色は 5 色までです。</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;マスク作成&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;左のツールを選んで被写体に印を付けます。クイック選択ブラシで被写体を塗るか、被写体を囲む選択範囲を描いて外側を消去します（Ctrl+Delete）。コントロールをポイントすると、その働きがここに表示されます。OK（Ctrl+S）を押すと、マスクを適用した画像を戻します。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>ホストアプリケーションへの画像データの書き戻しでエラーが発生しました</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>オリジナル</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>マスク作成</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Drop Area Pencil</source>
        <translation>除去領域の鉛筆</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>遷移領域の鉛筆</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>保持領域の鉛筆</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>ストローク消しゴム</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>クイック選択</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>マジックブラシ</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>復元ブラシ</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>消去ブラシ</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>ブラーブラシ</translation>
    </message>
    <message>
        <source>Desaturation Brush</source>
        <translation>脱色ブラシ</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>保持する色</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>除去する色</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>保持する色のスポイト</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>除去する色のスポイト</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>色を削除</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保持する色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;この欄に並んだ色は選択範囲に含まれます。&lt;br&gt;スポイトのアイコンをクリックしてツールを有効にし、画像上の点をクリックしてください。</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;除去する色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;この欄に並んだ色は選択範囲から除外されます。&lt;br&gt;スポイトのアイコンをクリックしてツールを有効にし、画像上の点をクリックしてください。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保持する色のスポイト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;残す色をスポイトで選びます。選んだ色は&lt;b&gt;保持する色&lt;/b&gt;の欄に追加されます。色を選ぶには、スポイトのアイコンをクリックしてツールを有効にし、画像上の点をクリックします。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;除去する色のスポイト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;取り除く色をスポイトで選びます。選んだ色は&lt;b&gt;除去する色&lt;/b&gt;の欄に追加されます。色を選ぶには、スポイトのアイコンをクリックしてツールを有効にし、画像上の点をクリックします。</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色を削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;アイコンをクリックすると、選んだ色がリストから削除されます。Ctrl キーを押しながら複数の色を選択できます。リストを右クリックして表示されるメニューで、リストを空にすることもできます。</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色を削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;アイコンをクリックすると、選んだ色がリストから削除されます。Ctrl キーを押しながら複数の色を選択できます。リストを右クリックして表示されるメニューで、リストを空にすることもできます。</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;プロジェクトを開く&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保存したプロジェクト（以前の作業のストローク、色のリスト、設定）を開きます。</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;プロジェクトを保存&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ストローク、色のリスト、設定をプロジェクトファイルに保存し、後で作業を続けられるようにします。</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ストロークを表示&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像上の鉛筆のストロークを表示または非表示にします。</translation>
    </message>
    <message>
        <source>btnChroma_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;クロマキー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;単色の背景で撮影した被写体を、背景の色を取り除いて切り抜きます。</translation>
    </message>
    <message>
        <source>btnRefine_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;境界線を調整&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果の境界を処理します。髪の毛や毛皮など、細かい境界や半透明の境界に印を付けると、その部分が詳細に計算されます。</translation>
    </message>
    <message>
        <source>btnBackground_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カスタム背景&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選んだ背景の上に結果を表示し、切り抜きがなじむかどうかを確認できます。</translation>
    </message>
    <message>
        <source>btnAuto_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;自動&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;鉛筆のストロークからマスクを計算します。保持する領域と除去する領域に印を付けてから、計算を実行してください。</translation>
    </message>
    <message>
        <source>btnManual_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;手動&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシで塗った部分のマスクを、再計算せずに直接変更します。</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ラーニングセンター&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像の横にツールの使い方のヒントを表示します。</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保持領域の鉛筆&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像の残す部分を塗ります。</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;除去領域の鉛筆&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像の取り除く部分を塗ります。</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;遷移領域の鉛筆&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;髪の毛、毛皮、煙など、被写体と背景が混じり合う境界を塗ります。その部分のマスクは詳細に計算されます。</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ストローク消しゴム&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;塗った部分の鉛筆のストロークを消去します。画像自体は変更されません。</translation>
    </message>
    <message>
        <source>BTN_SMART_POINT_SELECTION_TOOL</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ポイント選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;被写体をクリックして選択します。クリックするたびに、その点の周囲の領域が追加されます。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;クイック選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;領域をなぞると、ブラシの周囲にある似た色の境界まで選択範囲が広がります。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;マジックブラシ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果の上を塗ると、ブラシの下で保持する色は不透明に、除去する色は透明になります。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ブラーブラシ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシの下のマスクの境界を柔らかくします。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;消去ブラシ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシの下の画像を透明にします。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_DESATURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;脱色ブラシ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシの下で、元の背景が残したフリンジの色を取り除きます。</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;復元ブラシ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシの下の元の画像とその不透明度を元に戻します。</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;画像&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在のツールで画像上に描画します。スペースバーを押しながらドラッグすると表示を移動できます。</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ナビゲーター&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像全体の縮小表示です。枠をドラッグして表示する部分を選びます。</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;エッジ優先度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;マスクの境界を、画像内で検出されたエッジにどれだけ忠実に沿わせるかを指定します。</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;類似領域を検索&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;印を付けた色の領域を画像の他の場所でも探します。たとえば、被写体の穴から見える背景などです。</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;マスクのスムーズ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;マスクをどれだけ滑らかにするかを指定します。値が大きいほど、境界が柔らかく丸くなります。</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;エッジをシャープに&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;マスクの境界のコントラストを上げ、柔らかい遷移をはっきりさせます。</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;感度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;遷移領域の細部をどれだけ残すかを指定します。右にすると半透明の部分がより不透明に、左にするとより透明になります。</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色のリストを読み込み&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保持する色と除去する色をファイルから読み込みます。</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色のリストを保存&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保持する色と除去する色をファイルに書き出し、他の画像でも使えるようにします。</translation>
    </message>
    <message>
        <source>COMPLEX_TRANSITION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;遷移&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保持する色ごとに、マジックブラシがどの程度似た色合いまでその色と見なすかを指定します。</translation>
    </message>
    <message>
        <source>COMPLEX_WEIGHT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;重み&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保持する色ごとに、マジックブラシが判定するときに除去する色に対してどれだけ優先するかを指定します。ブラシが重みを使用しているときに表示されます。</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;表示モード&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果の表示方法を選びます。透明背景またはカラー背景の上、グレースケールマスク、3色マップのいずれかです。ボタンを右クリックしても開きます。</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;透明背景&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;切り抜いた被写体を表示します。取り除いた領域は透明（市松模様）で表示されます。</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー背景&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;切り抜いた被写体を単色の背景の上に表示します。ボタンをポイントして色を選びます。</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;グレースケールマスク&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;マスクをグレーの濃淡で表示します。白は保持、黒は除去、グレーは半透明の部分です。</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;3色マップ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;マスクを 3 つの色調で表示します。保持する領域、除去する領域、その間の遷移領域です。</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>パラメーター</translation>
    </message>
    <message>
        <source>History</source>
        <translation>ヒストリー</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>プロジェクトを開く</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>プロジェクトを保存</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>ストロークを表示</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <translation>クロマキー</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <translation>境界線を調整</translation>
    </message>
    <message>
        <source>User&apos;s Background</source>
        <translation>カスタム背景</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>ラーニングセンター</translation>
    </message>
    <message>
        <source>PointSelection</source>
        <translation>ポイント選択</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>背景色</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>色のリストを読み込み</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>色のリストを保存</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>自動</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>手動</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>エッジ優先度</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>類似領域を検索</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>マスクのスムーズ</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>エッジをシャープに</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>感度</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>初期設定に戻す</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>遷移</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>重み</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>使い方</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>表示モードを変更...</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>透明背景で表示</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>カラー背景で表示</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>グレースケールマスクを表示</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>3色マップを表示</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Source image has no alpha channel</source>
        <translation>元の画像にアルファチャンネルがありません</translation>
    </message>
    <message>
        <source>Source image has read-only alpha channel</source>
        <translation>元の画像のアルファチャンネルは読み取り専用です</translation>
    </message>
    <message>
        <source>Source image load error</source>
        <translation>元の画像の読み込みエラー</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>すべてクリア</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Unknown preset file format, can&apos;t get a image info</source>
        <translation>不明なプリセットファイル形式のため、画像情報を取得できません</translation>
    </message>
    <message>
        <source>This preset file from image with another size</source>
        <translation>このプリセットファイルは、サイズの異なる画像のものです</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>プリセットの読み込み中にエラーが発生しました</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>プリセットの保存中にエラーが発生しました</translation>
    </message>
    <message>
        <source>Error opening %1:
%2</source>
        <translation>%1 を開く際にエラーが発生しました:
%2</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>View Mode:</source>
        <translation>表示モード:</translation>
    </message>
    <message>
        <source>Plus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;半径調整&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲またはマスクの境界線を調整する領域（青の領域）を、より正確に指定できます。</translation>
    </message>
    <message>
        <source>Minus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;エッジを復元&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;元の選択範囲/マスク（赤の領域）を復元します。</translation>
    </message>
    <message>
        <source>Erase Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;消しゴム&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;青と赤の両方のストロークを消去できます。</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>硬さ</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかさ</translation>
    </message>
    <message>
        <source>Plus Refine Tool</source>
        <translation>半径調整</translation>
    </message>
    <message>
        <source>Minus Refine Tool</source>
        <translation>エッジを復元</translation>
    </message>
    <message>
        <source>Erase Refine Tool</source>
        <translation>消しゴム</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>しきい値</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>遷移</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>ぼかし</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>コントラスト</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>シフト</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>SelectionOrMask_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;調整対象&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;変更する領域の種類を指定します。選択範囲の輪郭を変更するには&lt;strong&gt;選択範囲&lt;/strong&gt;を、切り抜いた被写体の境界を調整するには&lt;strong&gt;切り抜き&lt;/strong&gt;を選びます。</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;表示モード&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲/被写体の表示方法を選びます。</translation>
    </message>
    <message>
        <source>ToolSize_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;サイズ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシで描く線の最大の幅（ピクセル）です。</translation>
    </message>
    <message>
        <source>Tool Hardness_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;硬さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシの外縁のぼけ具合です。</translation>
    </message>
    <message>
        <source>StrokeVisibility_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;選択範囲を表示&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;チェックボックスをオンにすると、選択範囲が常に表示されます。オフにすると、選択範囲は編集中にだけ表示され、それ以外は非表示になります。</translation>
    </message>
    <message>
        <source>EdgeRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;半径&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲/切り抜きの周囲で、境界線の調整を適用する領域の幅を指定します。</translation>
    </message>
    <message>
        <source>Threshold_Transition_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;しきい値&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;値を上げたときに削除されるピクセルの明るさ/色の範囲を指定します。&lt;br&gt;&lt;br&gt;&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;遷移&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;指定した領域内の遷移の滑らかさを高めます。</translation>
    </message>
    <message>
        <source>Smooth_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;滑らかさ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;領域の角を滑らかにし、選択範囲/マスクの輪郭を滑らかにします。</translation>
    </message>
    <message>
        <source>Feather_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ぼかし&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲/被写体と周囲の背景との間の遷移を柔らかくし、半透明の領域を作ります。</translation>
    </message>
    <message>
        <source>Contrast_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;コントラスト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲/被写体の境界をシャープにします。</translation>
    </message>
    <message>
        <source>Shift_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;シフト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;半透明のピクセルの透明度を変えて、遷移領域内で選択範囲/被写体を縮小または拡大します。</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;エッジの復元&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;切り抜いた部分の境界にある半透明のピクセルの色を、隣接する不透明なピクセルの色で置き換えます。</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;脱色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;（&lt;b&gt;切り抜き&lt;/b&gt;のみ）切り抜いた被写体の境界にある半透明のピクセルの彩度を下げます。</translation>
    </message>
    <message>
        <source>ResetAll_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;リセット&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードで行ったすべての変更を取り消し、パラメーターを初期値に戻します。</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>調整対象:</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>切り抜き</translation>
    </message>
    <message>
        <source>Stroke Visibility</source>
        <translation>選択範囲を表示</translation>
    </message>
    <message>
        <source>Edge Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>エッジの復元</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>選択範囲</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>表示モード:</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>硬さ</translation>
    </message>
    <message>
        <source>Threshold / Transition</source>
        <translation>しきい値/遷移</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかさ</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>ぼかし</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>コントラスト</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>シフト</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>脱色</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>除去する領域（赤）のストロークを描いてください</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>保持する領域（青）のストロークを描いてください</translation>
    </message>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>除去する領域（赤）の印が足りません</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>保持する領域（青）の印が足りません</translation>
    </message>
    <message>
        <source>The included(blue) and excluded(red) marks lie on areas of the same colour, so they cannot be told apart. Please, mark areas whose colours differ, or mark closer to the edge between them</source>
        <translation>保持（青）と除去（赤）の印が同じ色の領域にあるため、区別できません。色の異なる領域に印を付けるか、両者の境界の近くに印を付けてください</translation>
    </message>
    <message>
        <source>The foreground layer or its mask is missing</source>
        <translation>前景レイヤーまたはそのマスクがありません</translation>
    </message>
    <message>
        <source>Image not preprocessed</source>
        <translation>画像が前処理されていません</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>除去する領域（赤）のストロークを描いてください</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>保持する領域（青）のストロークを描いてください</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>Brush size</source>
        <translation>ブラシサイズ</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>ブラシの硬さ</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>初期設定に戻す</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ブラシサイズ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシの直径を画像のピクセル数で指定します。スライダーをドラッグするか値を入力してください。画像上の輪郭が現在の表示倍率でのサイズを示します。</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ブラシの硬さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシのどの範囲が最大の強さで描画するかを指定します。100% ではブラシ全体、値を下げるほど縁に向かって効果が弱まります。</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;初期設定に戻す&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ツールのパラメーターを初期値に戻します。</translation>
    </message>
    <message>
        <source>STROKE_ERASE_MODE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;モード&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ストローク消しゴムで消す印を選びます。すべての印か、赤（除去）、緑（遷移）、青（保持）のいずれかの印のみです。</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Stroke erase tool</comment>
        <translation>モード:</translation>
    </message>
    <message>
        <source>Erase All</source>
        <comment>Stroke erase tool</comment>
        <translation>すべて消去</translation>
    </message>
    <message>
        <source>Erase red only</source>
        <comment>Stroke erase tool</comment>
        <translation>赤のみ消去</translation>
    </message>
    <message>
        <source>Erase green only</source>
        <comment>Stroke erase tool</comment>
        <translation>緑のみ消去</translation>
    </message>
    <message>
        <source>Erase blue only</source>
        <comment>Stroke erase tool</comment>
        <translation>青のみ消去</translation>
    </message>
    <message>
        <source>DesaturBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシを 1 回なぞるごとに色をどれだけグレーに近づけるかを指定します。100% では、塗ったピクセルの色が完全に失われます。</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>ブラー</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ブラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシがマスクの境界に適用するブラーの半径（ピクセル）です。</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;サンプリング&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;オンにすると、ストロークを開始した位置の色に近い色の部分だけを消去します。どの程度近ければよいかは&lt;b&gt;許容値&lt;/b&gt;で指定します。</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>許容値</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>保持する色</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>除去する色</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保持と除去の感度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;除去する色との差が左の値より小さいピクセルは透明になり、右の値より大きいピクセルは不透明度を保ちます。その間では不透明度が段階的に変わります。</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>感度</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;感度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保持する色と除去する色の間でブラシが計算する部分的な不透明度を上げ下げします。</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>除去</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;除去&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシは取り除くだけです。除去する色に近いピクセルの透明度が上がり、不透明度が上がる部分はありません。</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>計算</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;計算&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシは両方のリストから不透明度を計算し、上げることも下げることもあります。</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>修復</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;修復&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシは元に戻すだけです。保持する色に近いピクセルの不透明度が上がり、透明度が上がる部分はありません。</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>微調整</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;微調整&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保持する色と除去する色との差を、どのように不透明度に変換するかを指定します。</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>前景の復元</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;前景の復元&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;半透明のピクセルの色を補正し、背景の色かぶりを取り除きます。「計算」モードで使用できます。</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>強さ</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;半透明のピクセルの色をどれだけ強く補正するかを指定します。</translation>
    </message>
    <message>
        <source>Use Lab</source>
        <translation>Lab を使用</translation>
    </message>
    <message>
        <source>COMPLEX_UseLab_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lab を使用&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;RGB ではなく、人の目の感じ方に近い Lab カラースペースで色を比較します。</translation>
    </message>
    <message>
        <source>Use Weights</source>
        <translation>重みを使用</translation>
    </message>
    <message>
        <source>COMPLEX_UseWeights_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;重みを使用&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保持する色に、リストで設定した優先度を適用します。</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換え</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>除外</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;置き換え&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ストロークで現在の選択範囲に代わる新しい選択範囲を作成します。</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;追加&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ストロークで現在の選択範囲に追加します。</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;除外&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ストロークで現在の選択範囲から除外します。</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;許容値&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシの下の色とどれだけ異なる色まで選択範囲に含めるかを指定します。0 ではブラシで塗った部分だけを選択します。</translation>
    </message>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;選択範囲コマンド&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在の選択範囲に対するコマンドを開きます。選択範囲の内側のマスクを消去（Delete）、外側を消去（Ctrl+Delete）、選択範囲を反転（Ctrl+I）、選択を解除（Ctrl+D）できます。</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>ChromaKey</source>
        <translation>クロマキー</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>長方形選択</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>楕円形選択</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>フリーハンド選択</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>多角形選択</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>境界線を調整</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>手のひらツール</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>ズームツール</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>選択範囲を移動</translation>
    </message>
    <message>
        <source>Process Velistrom</source>
        <translation>Velistrom で処理</translation>
    </message>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;長方形選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ドラッグして長方形を選択します。Shift キーを押すと正方形、Alt キーを押すと中心から描画します。</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;楕円形選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ドラッグして楕円を選択します。Shift キーを押すと正円、Alt キーを押すと中心から描画します。</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;フリーハンド選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ドラッグして選択範囲の輪郭をフリーハンドで描きます。ボタンを放すと輪郭が閉じます。</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;多角形選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;クリックして多角形の頂点を置きます。ダブルクリックするか最初の頂点をクリックすると閉じます。</translation>
    </message>
</context>
<context>
    <name>Velistrom</name>
    <message>
        <source>Velistrom preset</source>
        <translation>Velistrom プリセット</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>プリセットを読み込み</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>現在のプリセットを別名で保存</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>ショートカットキー</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>ショートカットキーを変更するには、ダブルクリックしてください</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
</context>
</TS>
