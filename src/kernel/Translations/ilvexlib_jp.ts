<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>自動カラー補正オプション</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>アルゴリズム</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>モノクロコントラストを強調</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>チャンネルごとのコントラストを強調</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>ターゲットカラーとクリッピング</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>シャドウのクリップ</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>ハイライトのクリップ</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>初期設定として保存</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>初期設定に戻す</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>着色</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>明るさ</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>コントラスト</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Curves</source>
        <translation>トーンカーブ</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>スプラインモード</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>ペンモード</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかに</translation>
    </message>
    <message>
        <source>Sample in image to set black point</source>
        <translation>画像内をクリックして黒点を設定</translation>
    </message>
    <message>
        <source>Sample in image to set gray point</source>
        <translation>画像内をクリックしてグレー点を設定</translation>
    </message>
    <message>
        <source>Sample in image to set white point</source>
        <translation>画像内をクリックして白点を設定</translation>
    </message>
    <message>
        <source>Sample in image to add curve point</source>
        <translation>画像内をクリックしてカーブにポイントを追加</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>オプション...</translation>
    </message>
</context>
<context>
    <name>Adj_ExposureUIClass</name>
    <message>
        <source>Exposure</source>
        <translation>露光量</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>オフセット</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>ガンマ</translation>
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
        <translation>彩度</translation>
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
        <translation>彩度</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>明度</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>色彩の統一</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>マスター</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>レッド系</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>イエロー系</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>グリーン系</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>シアン系</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>ブルー系</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>マゼンタ系</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturationUIClass</name>
    <message>
        <source>Colorize</source>
        <translation>色彩の統一</translation>
    </message>
</context>
<context>
    <name>Adj_LUTedit_UIClass</name>
    <message>
        <source>LUT Editor</source>
        <translation>LUT エディター</translation>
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
        <translation>テキストデータ</translation>
    </message>
    <message>
        <source>Luminance correction of current node</source>
        <translation>現在のノードの輝度補正</translation>
    </message>
    <message>
        <source>0,0</source>
        <translation>0,0</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>コメント</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>著作権</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>作成者</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>ファイル名:</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>タイトル</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>すべてのチャンネル</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>Clear state by setting linear data</source>
        <translation>リニアなデータを設定して状態をクリア</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>復元</translation>
    </message>
    <message>
        <source>Restore of initial state</source>
        <translation>初期状態を復元</translation>
    </message>
    <message>
        <source>Color Model</source>
        <translation>カラーモデル</translation>
    </message>
    <message>
        <source>Node Grid Size</source>
        <translation>ノードグリッドのサイズ</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>選択を解除</translation>
    </message>
    <message>
        <source>Deselect all grid nodes</source>
        <translation>すべてのグリッドノードの選択を解除</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>すべてを選択</translation>
    </message>
    <message>
        <source>Select all grid nodes</source>
        <translation>すべてのグリッドノードを選択</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>方式</translation>
    </message>
    <message>
        <source>Interpolation method</source>
        <translation>補間方式</translation>
    </message>
    <message>
        <source>Trilinear</source>
        <translation>トリリニア</translation>
    </message>
    <message>
        <source>Tetrahedral</source>
        <translation>四面体</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>レベル</translation>
    </message>
    <message>
        <source>0x0</source>
        <translation>0x0</translation>
    </message>
    <message>
        <source>Sizes</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Write to file</source>
        <translation>ファイルに書き出し</translation>
    </message>
    <message>
        <source>Make Hald Image and write to file</source>
        <translation>Hald 画像を作成してファイルに書き出し</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>品質</translation>
    </message>
    <message>
        <source>1D:</source>
        <translation>1D:</translation>
    </message>
    <message>
        <source>Curve table size</source>
        <translation>カーブテーブルのサイズ</translation>
    </message>
    <message>
        <source>3D:</source>
        <translation>3D:</translation>
    </message>
    <message>
        <source>Cube dimension</source>
        <translation>キューブのサイズ</translation>
    </message>
    <message>
        <source>RGB (0,0,0)</source>
        <translation>RGB (0,0,0)</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>オリジナル</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>LUT を書き出し</translation>
    </message>
    <message>
        <source>Export LUT to specified file</source>
        <translation>指定したファイルに LUT を書き出し</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Exit without saving</source>
        <translation>保存せずに終了</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Exit with saving to preset</source>
        <translation>プリセットに保存して終了</translation>
    </message>
    <message>
        <source>No data to save</source>
        <translation>保存するデータがありません</translation>
    </message>
    <message>
        <source>Preset name not specified</source>
        <translation>プリセット名が指定されていません</translation>
    </message>
    <message>
        <source>File name not specified</source>
        <translation>ファイル名が指定されていません</translation>
    </message>
    <message>
        <source>Invalid preset name</source>
        <translation>無効なプリセット名です</translation>
    </message>
    <message>
        <source>Overwrite preset?</source>
        <translation>プリセットを上書きしますか？</translation>
    </message>
    <message>
        <source>Error during saving of file</source>
        <translation>ファイルの保存中にエラーが発生しました</translation>
    </message>
    <message>
        <source>Save to Hald image</source>
        <translation>Hald 画像に保存</translation>
    </message>
    <message>
        <source>Error: cube size is not the square of hald-level</source>
        <translation>エラー: キューブのサイズが Hald レベルの 2 乗ではありません</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Levels</source>
        <translation>レベル補正</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>入力レベル</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>出力レベル</translation>
    </message>
    <message>
        <source>Sample in image to set white point</source>
        <translation>画像内をクリックして白点を設定</translation>
    </message>
    <message>
        <source>Sample in image to set gray point</source>
        <translation>画像内をクリックしてグレー点を設定</translation>
    </message>
    <message>
        <source>Sample in image to set black point</source>
        <translation>画像内をクリックして黒点を設定</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>オプション...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Posterize</source>
        <translation>ポスタリゼーション</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>階調数</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>しきい値</translation>
    </message>
</context>
<context>
    <name>Adj_VibranceSaturationUIClass</name>
    <message>
        <source>Vibrance</source>
        <translation>自然な彩度</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>彩度</translation>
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
        <translation>Hald 画像</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>HueSaturation</source>
        <translation>色相・彩度</translation>
    </message>
    <message>
        <source>ColorBalance</source>
        <translation>カラーバランス</translation>
    </message>
    <message>
        <source>PhotoFilter</source>
        <translation>レンズフィルター</translation>
    </message>
    <message>
        <source>GradientMapSolid</source>
        <translation>グラデーションマップ</translation>
    </message>
    <message>
        <source>GradientMapNoise</source>
        <translation>ノイズグラデーションマップ</translation>
    </message>
    <message>
        <source>SelectiveColor</source>
        <translation>特定色域の選択</translation>
    </message>
    <message>
        <source>Levels_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;レベル補正&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像全体または 1 つのチャンネルについて、黒点、白点、中間調のガンマを設定します。出力範囲は下で設定します。</translation>
    </message>
    <message>
        <source>Curves_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;トーンカーブ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;最大 16 個のポイントを持つカーブで、合成チャンネルまたは各チャンネルのトーンを割り当て直します。</translation>
    </message>
    <message>
        <source>Brightness/Contrast_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;明るさ・コントラスト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像を明るくまたは暗くし、トーンを中央から広げたり狭めたりします。</translation>
    </message>
    <message>
        <source>Vibrance/Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;自然な彩度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;「自然な彩度」はくすんだ色の彩度を鮮やかな色より大きく上げます。「彩度」はすべての色を同じように変更します。</translation>
    </message>
    <message>
        <source>HueSaturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色相・彩度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;すべての色または 1 つの色域について、色相をずらし、彩度と明度を変更します。「色彩の統一」で画像を着色することもできます。</translation>
    </message>
    <message>
        <source>ColorBalance_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラーバランス&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;シャドウ、中間調、ハイライトの色を、シアンかレッド、マゼンタかグリーン、イエローかブルーの方向に動かします。</translation>
    </message>
    <message>
        <source>Invert_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;階調の反転&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;写真のネガのように、各チャンネルの値を反対の値に置き換えます。</translation>
    </message>
    <message>
        <source>Threshold_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;2 階調化&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像を白と黒だけにします。しきい値より明るいピクセルは白に、それ以外は黒になります。</translation>
    </message>
    <message>
        <source>Posterize_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ポスタリゼーション&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;各チャンネルを指定した階調数に減らします。</translation>
    </message>
    <message>
        <source>Black&amp;&amp;White_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;白黒&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レッド系、イエロー系、グリーン系、シアン系、ブルー系、マゼンタ系にそれぞれの重みを付けて画像をグレーに変換します。着色することもできます。</translation>
    </message>
    <message>
        <source>PhotoFilter_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;レンズフィルター&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カメラの前に付けるレンズフィルターのように、画像に色付きのフィルターを重ねます。輝度を保持することもできます。</translation>
    </message>
    <message>
        <source>GradientMapSolid_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;グラデーションマップ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像の明るさをグラデーションの色に割り当てます。</translation>
    </message>
    <message>
        <source>GradientMapNoise_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ノイズグラデーションマップ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像の明るさを、選んだ範囲内のランダムな色のグラデーションに割り当てます。</translation>
    </message>
    <message>
        <source>SelectiveColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;特定色域の選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;他の色域に影響を与えずに、1 つの色域のシアン、マゼンタ、イエロー、ブラックの量を変更します。</translation>
    </message>
    <message>
        <source>3DLUT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;3D LUT&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;.cube または .3dl ファイルから読み込んだ 3 次元のカラーテーブルで、各色を変換します。</translation>
    </message>
    <message>
        <source>Exposure_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;露光量&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;露光量（段数）、黒のオフセット、ガンマを変更し、より多いまたは少ない光で撮影したような画像にします。</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>レベル補正</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>トーンカーブ</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>明るさ・コントラスト</translation>
    </message>
    <message>
        <source>Vibrance/Saturation</source>
        <translation>自然な彩度</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>階調の反転</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>2 階調化</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>ポスタリゼーション</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>白黒</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>3D LUT</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>露光量</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Cannot create folder</source>
        <translation>フォルダーを作成できません</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>初期設定</translation>
    </message>
</context>
<context>
    <name>ColorBalance</name>
    <message>
        <source>Cyan Red</source>
        <translation>シアン - レッド</translation>
    </message>
    <message>
        <source>Magenta Green</source>
        <translation>マゼンタ - グリーン</translation>
    </message>
    <message>
        <source>Yellow Blue</source>
        <translation>イエロー - ブルー</translation>
    </message>
    <message>
        <source>Green Magenta</source>
        <translation>グリーン - マゼンタ</translation>
    </message>
    <message>
        <source>Blue Yellow</source>
        <translation>ブルー - イエロー</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>シャドウ</translation>
    </message>
    <message>
        <source>Midtones</source>
        <translation>中間調</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>ハイライト</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>輝度を保持</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー成分&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択した色の成分を変更します。スライダーを動かすか、フィールドに数値を入力します。使用できるカラーモデルはグレースケール、RGB、CMYK、Lab です。右クリックでカラーモデルを選びます。</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>カラーを選択</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると、カラーの選択ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>カラーオーバーレイ</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>境界線</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>ブラー</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>シフト</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると、カラーの選択ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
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
        <translation>一般</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>チャンネル</translation>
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
        <translation>ブレンド条件</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>このレイヤー</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>下になっているレイヤー</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>通過</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;通過&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードはレイヤーグループに選択できます。描画モードの一覧で&lt;b&gt;通過&lt;/b&gt;を選ぶと、グループ内のレイヤーは、グループ化されていないかのように、互いに、また下のレイヤーと通常どおりに作用します。</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>通常</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;通常&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;アクティブなレイヤーと下のレイヤーは作用し合いません。上のレイヤーのすべてのピクセルがそのまま表示されます。このモードでは、不透明度の調整によってのみ合成できます。</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>ディザ合成</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ディザ合成&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;不透明度が 100% 未満のときに作用します。不透明度を下げると上のレイヤーのピクセルがランダムに隠され、その位置に下のレイヤーのピクセルが表示されます。</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>比較（暗）</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;比較（暗）&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、上のレイヤーが下のレイヤーより暗く見えます。上のレイヤーの暗いピクセルはそのまま残り、白は透明になります。</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>乗算</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;乗算&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーが下のレイヤーを暗くします。色は濃くなるように組み合わされ、画像は暗くなります。白は透明になります。</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>焼き込みカラー</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;焼き込みカラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、下のレイヤーの暗いピクセルを上のレイヤーの色と合成してコントラストを高めます。レイヤーの白いピクセルは透明になります。シャドウは「乗算」より強くなります。</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>焼き込み（リニア）</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;焼き込み（リニア）&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;焼き込みカラー&lt;/b&gt;と同様に作用しますが、効果はより穏やかです。</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>カラー比較（暗）</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー比較（暗）&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上下のレイヤーのピクセルを比較し、暗い方を表示します。</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>比較（明）</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;比較（明）&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、上のレイヤーの明るい部分が下のレイヤーの暗い部分に置き換わります。上のレイヤーの明るいピクセルはそのまま残り、黒いピクセルは透明になります。</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>スクリーン</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;スクリーン&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーが、その明るさに応じて下のレイヤーを明るくします。上のレイヤーの黒は透明になります。</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>覆い焼きカラー</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;覆い焼きカラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、上のレイヤーの色に応じてコントラストを下げ、下のレイヤーの画像を明るくします。上のレイヤーの黒は透明になります。明るい部分への効果は「スクリーン」よりさらに強くなります。</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>覆い焼き（リニア）</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;覆い焼き（リニア）&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;「覆い焼きカラー」と同様に作用しますが、効果は弱くなります。</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>カラー比較（明）</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー比較（明）&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上下のレイヤーのピクセルを比較し、明るい方を表示します。</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>オーバーレイ</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;オーバーレイ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードは「乗算」と「スクリーン」の効果を組み合わせて、上のレイヤーを下のレイヤーと合成します。結果は両レイヤーのピクセルの明るさによって決まります。下のレイヤーのピクセルが上のレイヤーより暗い場合は画像が暗く（乗算）、明るい場合は明るく（スクリーン）なります。</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>ソフトライト</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ソフトライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーの明るさに応じて画像を明るくします。上のレイヤーのピクセルがニュートラルグレー（50%）より明るい場合は画像が明るくなり、暗い場合は下のレイヤーが暗くなります。上のレイヤーがニュートラルグレー（ちょうど 50%）の場合、効果はありません。</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>ハードライト</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ハードライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;前のモードと同様に、上のレイヤーのピクセルがニュートラルグレーより暗い場合は画像が暗く（乗算）、明るい場合は明るく（スクリーン）なります。色のコントラストは「ソフトライト」より高くなります。上のレイヤーがニュートラルグレー（ちょうど 50%）の場合、効果はありません。</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>リニアライト</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;リニアライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーのピクセルの色が 50% グレーより明るい場合は、明るさを上げて画像を明るくします。50% グレーより暗い場合は、明るさを下げて画像を暗くします。上のレイヤーが 50% グレーの場合、効果はありません。</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>ビビッドライト</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ビビッドライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーのピクセルの色が 50% グレーより暗い場合は、コントラストを上げて画像を暗くします。50% グレーより明るい場合は、コントラストを下げて画像を明るくします。上のレイヤーが 50% グレーの場合、効果はありません。</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>ピンライト</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ピンライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーのピクセルの色が 50% グレーより明るい場合は、下のレイヤーの暗いピクセルが置き換えられ、明るいピクセルはそのまま残ります。50% グレーより暗い場合は、下のレイヤーの明るいピクセルが置き換えられ、暗いピクセルはそのまま残ります。特殊効果に使用できます。</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>ハードミックス</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ハードミックス&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果のピクセルの色は、ピクセルのカラー値を加算して求めます。各チャンネルの合計が 255 以上なら 255、それ以外は 0 になります。そのため、合成されたすべてのピクセルで赤、緑、青の値は 0 か 255 になります。ピクセルの色は純粋な赤、緑、青、シアン、マゼンタ、イエロー、白、黒のいずれかに置き換わり、ポスタリゼーション効果が生まれます。</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>差の絶対値</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;差の絶対値&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードは 2 つのレイヤーの内容の階調の差を表示します。上下のレイヤーのピクセルの明るさに応じて色が反転します。上のレイヤーが白の場合は下のレイヤーの色が反転し、黒の場合は変化しません。</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>除外</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;除外&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;前のモードと同様に、色の反転は上下のレイヤーのピクセルの明るさによって決まります。中間色のピクセルはグレーで表示され、コントラストが下がります。白と合成すると下のレイヤーの色が反転し、黒と合成しても効果はありません。</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>減算</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;減算&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、最終的なピクセルの色はレイヤーのピクセルのカラー値の差で決まります。減算の結果が負の場合、ピクセルは黒になります。</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>除算</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;除算&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果の色は、下のピクセルのカラー値を上のピクセルのカラー値で割って求めます。画像にそのコピーを適用すると、完全に白くなります。</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色相&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、結果のピクセルは下のレイヤーの明るさと彩度、上のレイヤーの色相を持ちます。</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>彩度</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;彩度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、結果のピクセルは下のレイヤーの明るさと色相、上のレイヤーの彩度を持ちます。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、結果のピクセルは下のレイヤーの明るさと、上のレイヤーのピクセルの色相と彩度を持ちます。画像の調色に使用できます。</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>輝度</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;輝度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、結果のピクセルは下のレイヤーの色相と彩度、上のレイヤーの明るさを持ちます。</translation>
    </message>
    <message>
        <source>Linear Height</source>
        <translation>リニア高さ</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高さ</translation>
    </message>
    <message>
        <source>LinearHeight_HINT</source>
        <translation>リニア高さ</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <translation>高さ</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>画像を開く</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;画像を開く&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;処理する画像を開きます。このボタンを右クリックすると、最近使用したファイルの一覧が表示されます。&lt;br&gt;画像をプログラムの作業領域にドラッグして開くこともできます。</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>画像を別名で保存</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;画像を別名で保存&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;別名で保存&lt;/b&gt;ダイアログを開き、処理した画像を保存します。</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;印刷&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;印刷&lt;/b&gt;ダイアログを開きます。</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ヘルプ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ヘルプファイルはプログラムのインストール時にコンピューターにコピーされます。&lt;br&gt;このボタンを押すと、プログラムのヘルプファイルが開きます。ショートカットキーは &lt;b&gt;F1&lt;/b&gt; です。</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;バージョン情報&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;バージョン情報&lt;/b&gt;ウィンドウを開きます。プログラムの名前とバージョン、ライセンス、開発者への連絡方法が表示されます。</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;適用&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果を画像に適用し、プラグインを閉じます。</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;環境設定&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;環境設定&lt;/b&gt;ダイアログボックスを開き、プログラムのオプションを変更します。</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;実行 &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在の設定で画像の処理を開始します。&lt;br&gt;他のパラメーターを変更した場合は、このボタンを押して新しい設定で画像を再処理する必要があります。</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;キャンセル&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;変更を保存せずにプラグインを閉じます。</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>取り消し</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;取り消し&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;最後の操作を取り消します。複数の操作を続けて取り消すことができます。</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;やり直し&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;最後に取り消した操作をやり直します。複数の操作を続けてやり直すことができます。</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>バッチ処理</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;バッチ処理&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;バッチ処理&lt;/b&gt;ダイアログを開き、一連の画像を自動的に処理します。</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共有</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;共有&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プログラムからソーシャルネットワークに画像を投稿できます。</translation>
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
        <translation>レイヤー %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>のコピー</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>グループ %1</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>チェックポイント %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>選択範囲 %1</translation>
    </message>
    <message>
        <source>Work Path</source>
        <translation>作業用パス</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Incompatible Color Space</source>
        <translation>互換性のないカラースペース</translation>
    </message>
    <message>
        <source>Empty LUT</source>
        <translation>空の LUT</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>LUT を読み込み</translation>
    </message>
    <message>
        <source>3D LUT &quot;%1&quot;
already exist, override ?</source>
        <translation>3D LUT &quot;%1&quot; は
既に存在します。上書きしますか？</translation>
    </message>
    <message>
        <source>Error copy the LUT file to:
&quot;%1&quot;</source>
        <translation>LUT ファイルをコピーできませんでした:
&quot;%1&quot;</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>LUT を書き出し</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>このプリセットファイルは別のエフェクト用です</translation>
    </message>
    <message>
        <source>Preset already exist</source>
        <translation>プリセットは既に存在します</translation>
    </message>
    <message>
        <source>Error parsing file, line: %1</source>
        <translation>ファイルの解析エラー（行: %1）</translation>
    </message>
    <message>
        <source>Error parsing file</source>
        <translation>ファイルの解析エラー</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>ドロップシャドウ</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると、カラーの選択ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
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
        <translation>距離</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>スプレッド</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Layer Knocks Out</source>
        <translation>レイヤーでノックアウト</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>BaseEmboss</source>
        <translation>エンボス</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>ベベル</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>ピローエンボス</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると、カラーの選択ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>エンボス</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>シャドウの不透明度</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>ハイライトの不透明度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかさ</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>深さ</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>境界</translation>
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
        <translation>キャンセル</translation>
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
        <translation>露光量</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Bad File Format</source>
        <translation>不正なファイル形式</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>ファイルを開けません</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>ユーザーによってキャンセルされました</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>不明な例外</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>画像の種類</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>開くファイルを選択</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>開くファイルを 1 つ以上選択</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>別名で保存</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>Paths</source>
        <comment>Attention</comment>
        <translation>パス</translation>
    </message>
    <message>
        <source>Selections</source>
        <comment>Attention</comment>
        <translation>選択範囲</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>カラースペース</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>ビット数</translation>
    </message>
    <message>
        <source>Ilvex Info</source>
        <comment>Attention</comment>
        <translation>Ilvex 情報</translation>
    </message>
    <message>
        <source>Lost data</source>
        <comment>Attention</comment>
        <translation>失われるデータ</translation>
    </message>
    <message>
        <source>Writing to a file with the extension &apos;%1&apos; will lose the: %2,
Change the format to &apos;%3&apos;</source>
        <comment>Attention</comment>
        <translation>拡張子 &apos;%1&apos; のファイルに書き込むと、次の情報が失われます: %2。
形式を &apos;%3&apos; に変更してください</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>ファイルが破損しています。</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>ファイルはシーケンシャル形式です。</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>書き込みエラーです。</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>画像の幅が 0 です。</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>読み込みエラーです。</translation>
    </message>
    <message>
        <source>The drawing has nothing to draw!</source>
        <translation>図面に描画するものがありません。</translation>
    </message>
    <message>
        <source>None of the drawing&apos;s pictures can be read!</source>
        <translation>図面の画像をどれも読み込めません。</translation>
    </message>
    <message>
        <source>The drawing repeats its references too often!</source>
        <translation>図面の参照の繰り返しが多すぎます。</translation>
    </message>
    <message>
        <source>The drawing nests too deep!</source>
        <translation>図面の入れ子が深すぎます。</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>ファイルの末尾を越えて読み込みました。</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>ブロックサイズが無効です。</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>シークエラーです。</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC エラーです。</translation>
    </message>
    <message>
        <source>Missing &apos;IHDR&apos; chunk!</source>
        <translation>&apos;IHDR&apos; チャンクがありません。</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>&apos;IDAT&apos; チャンクがありません。</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>&apos;IEND&apos; チャンクがありません。</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>画像の高さが 0 です。</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>ビット数が無効です。</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>カラータイプが無効です。</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>不明な圧縮方式です。</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>不明なフィルター方式です。</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>不明なインターレース方式です。</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>パレットサイズが無効です。</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>不明なプロファイル圧縮方式です。</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>読み込みエラー</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>PsdFileStruct を作成できません。</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>サポートされていないカラースペースです。</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>サポートされていないビット数です。</translation>
    </message>
    <message>
        <source>Unsupported encoding: %1</source>
        <translation>サポートされていないエンコーディング: %1</translation>
    </message>
    <message>
        <source>Missing &apos;svg&apos; section!</source>
        <translation>&apos;svg&apos; セクションがありません。</translation>
    </message>
    <message>
        <source>Floating point predictor</source>
        <translation>浮動小数点予測</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>サポートされていない圧縮方式: %1</translation>
    </message>
    <message>
        <source>Unsupported bit depth: %1</source>
        <translation>サポートされていないビット数: %1</translation>
    </message>
    <message>
        <source>Windows Bitmap (*.bmp)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Windows ビットマップ (*.bmp)</translation>
    </message>
    <message>
        <source>High Dynamic Range Image File (*.hdr)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>ハイダイナミックレンジ画像ファイル (*.hdr)</translation>
    </message>
    <message>
        <source>Joint Photographic Experts Group (*.jpg *.jpeg)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Joint Photographic Experts Group (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>ILVEX Document (*.ilvex)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>ILVEX ドキュメント (*.ilvex)</translation>
    </message>
    <message>
        <source>Open Document Image (*.odi)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Open Document 画像 (*.odi)</translation>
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
        <translation>Photoshop 形式 (*.psd)</translation>
    </message>
    <message>
        <source>Large Document Photoshop Format (*.psb)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Photoshop ラージドキュメント形式 (*.psb)</translation>
    </message>
    <message>
        <source>RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>RAW 画像 (*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)</translation>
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
        <translation>WebP 画像 (*.webp)</translation>
    </message>
    <message>
        <source>The image is too wide for run-length scanlines!</source>
        <translation>画像の幅が大きすぎるため、ランレングスのスキャンラインで書き込めません。</translation>
    </message>
    <message>
        <source>Old-style JPEG whose scan runs on across strips is not supported!</source>
        <translation>スキャンがストリップをまたいで続く旧形式 JPEG はサポートされていません!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>画像が大きすぎます。</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>JpegFileStruct を作成できません。</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>不正な TIFF タグです。</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>TiffFileStruct を作成できません。</translation>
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
        <translation>%1 を削除しますか？</translation>
    </message>
    <message>
        <source>Reverse Gradient</source>
        <translation>グラデーションを反転</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>新規グラデーション</translation>
    </message>
    <message>
        <source>Gradients Library Files</source>
        <translation>グラデーションライブラリファイル</translation>
    </message>
    <message>
        <source>Import Gradients Library</source>
        <translation>グラデーションライブラリを読み込み</translation>
    </message>
    <message>
        <source>Export Gradients Library</source>
        <translation>グラデーションライブラリを書き出し</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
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
        <translation>新規グラデーション</translation>
    </message>
    <message>
        <source>Delete Gradient</source>
        <translation>グラデーションを削除</translation>
    </message>
    <message>
        <source>Import Library</source>
        <translation>ライブラリを読み込み</translation>
    </message>
    <message>
        <source>Export Library</source>
        <translation>ライブラリを書き出し</translation>
    </message>
    <message>
        <source>Gradients Library</source>
        <translation>グラデーションライブラリ</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>ファイル %1 を読み込めません:
%2。</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>ファイル %1 に書き込めません:
%2。</translation>
    </message>
</context>
<context>
    <name>GradientMapNoise</name>
    <message>
        <source>Color model</source>
        <translation>カラーモデル</translation>
    </message>
    <message>
        <source>Channel1</source>
        <translation>チャンネル 1</translation>
    </message>
    <message>
        <source>Channel2</source>
        <translation>チャンネル 2</translation>
    </message>
    <message>
        <source>Channel3</source>
        <translation>チャンネル 3</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>粗さ</translation>
    </message>
    <message>
        <source>Random Seed</source>
        <translation>ランダムシード</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>ディザ</translation>
    </message>
    <message>
        <source>Add transparency</source>
        <translation>透明部分を追加</translation>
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
        <translation>滑らかさ</translation>
    </message>
    <message>
        <source>Use alpha gradient</source>
        <translation>アルファグラデーションを使用</translation>
    </message>
</context>
<context>
    <name>Guidelines</name>
    <message>
        <source>Guidelines is locked</source>
        <translation>ガイドはロックされています</translation>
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
        <translation>ガイド</translation>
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
        <translation>追加</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>変更</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HistoryComponent_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ヒストリー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ヒストリーパネルには、ファイルに加えたすべての変更の一覧が表示されます。一覧の項目をクリックすると、ファイルを以前の状態に戻すことができます。</translation>
    </message>
    <message>
        <source>HistoryComponent_Thumbnail_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;元の画像&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;元の画像のサムネールです。サムネールの横には、ファイルの情報（名前、サイズ（ピクセル）、カラーモード、プロファイル、作成日時）が表示されます。</translation>
    </message>
    <message>
        <source>HistoryComponent_InfoLabel_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ファイル情報&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ファイルの情報です。名前、サイズ（ピクセル）、カラーモード、プロファイル、作成日が表示されます。</translation>
    </message>
    <message>
        <source>HistoryComponent_Tree_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;変更のヒストリー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;変更のヒストリーは直線的に並んでいます。途中の状態に戻って操作を行うと、それ以降の一覧の操作はすべて完全に削除されます。ただし、チェックポイントは削除されず、一覧の先頭に移動します。一覧で&lt;b&gt;開く&lt;/b&gt;を選ぶと、ファイルは最初の状態に戻ります。</translation>
    </message>
    <message>
        <source>HistoryComponent_btnFlipState_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ヒストリーの状態を取り消し/やり直し&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;一覧の 2 つの状態を切り替えます。</translation>
    </message>
    <message>
        <source>HistoryComponent_btnEndGroup_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;モードを終了&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在の編集モードを終了し、そのすべての変更を適用します。</translation>
    </message>
    <message>
        <source>HistoryComponent_btnNewDoc_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;現在の状態から新規画像&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在の処理段階の設定を使用して、新しいドキュメントを作成します。</translation>
    </message>
    <message>
        <source>HistoryComponent_btnCheckpoint_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;チェックポイント&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;チェックポイントは、画像に加えた変更のヒストリーを保存せずに、画像の現在の状態を保持します。チェックポイントの名前を変更するには、名前をダブルクリックして新しい名前を入力し、Windows では &lt;b&gt;Enter&lt;/b&gt;、Mac では &lt;b&gt;Return&lt;/b&gt; を押します。</translation>
    </message>
    <message>
        <source>HistoryComponent_btnDelete_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;状態を削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このボタンをクリックすると、選択した状態より下のすべての状態が削除され、すべてのチェックポイントが一覧の先頭に移動します。チェックポイントを選択した状態でこのボタンを押すと、そのチェックポイントが削除されます。</translation>
    </message>
    <message>
        <source>HistoryComponent_btnCollapse_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;グループを統合&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;すべての変更を 1 つの状態にまとめ、各要素の個別のヒストリーを削除します。このボタンを押した後は、グループ内の個々の要素を編集できなくなります。</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>現在の状態から新規ドキュメント</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>チェックポイントを作成</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>状態を削除</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>グループを統合</translation>
    </message>
    <message>
        <source>New Document</source>
        <translation>新規ドキュメント</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>チェックポイントを作成</translation>
    </message>
    <message>
        <source>Source for HistoryBrush</source>
        <translation>ヒストリーブラシのソース</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>グループを統合</translation>
    </message>
</context>
<context>
    <name>Ilvex::DataView::Navigator</name>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ナビゲーター&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像全体の縮小表示です。枠は画像ウィンドウに表示されている部分を示します。クリックまたはドラッグすると表示が移動します。フィールドに倍率を入力するか選ぶか、スライダーをドラッグしてズームします。</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>全体表示</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>ナビゲーター</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>表示倍率</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>拡大</translation>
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
        <translation>名前</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラープレートをクリックすると、カラーの選択ダイアログで光彩の色を設定できます。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>光彩（内側）</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>チョーク</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>範囲</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると、カラーの選択ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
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
        <translation>シャドウ（内側）</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>チョーク</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
</context>
<context>
    <name>LUT</name>
    <message>
        <source>Choose 3DLUT file</source>
        <translation>3D LUT ファイルを選択</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>%1 ホームページへ</translation>
    </message>
    <message>
        <source>About ILVEX</source>
        <translation>ILVEX について</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>No help is installed. The help files are looked for in %1.</source>
        <translation>ヘルプがインストールされていません。ヘルプファイルは %1 で検索されます。</translation>
    </message>
    <message>
        <source>The help %1 is installed, but no program could open it.</source>
        <translation>ヘルプ %1 はインストールされていますが、開くことができるプログラムがありません。</translation>
    </message>
    <message>
        <source>The online tutorial %1 could not be opened in a web browser.</source>
        <translation>オンラインチュートリアル %1 を Web ブラウザーで開けませんでした。</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>ピクセル</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>インチ</translation>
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
        <translation>ポイント</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>パイカ</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>パーセント</translation>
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
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると、カラーの選択ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>光彩（外側）</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>スプレッド</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>範囲</translation>
    </message>
</context>
<context>
    <name>PhotoFilter</name>
    <message>
        <source>Filter</source>
        <translation>フィルター</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>outlineForeground_HINT</source>
        <translation>クリックしてフィルターの色を選択</translation>
    </message>
    <message>
        <source>Lightness Coefficient</source>
        <translation>適用量</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>輝度を保持</translation>
    </message>
    <message>
        <source>Warming Filter (85)</source>
        <translation>暖色系フィルター (85)</translation>
    </message>
    <message>
        <source>Warming Filter (LBA)</source>
        <translation>暖色系フィルター (LBA)</translation>
    </message>
    <message>
        <source>Warming Filter(81)</source>
        <translation>暖色系フィルター (81)</translation>
    </message>
    <message>
        <source>Cooling Filter (80)</source>
        <translation>寒色系フィルター (80)</translation>
    </message>
    <message>
        <source>Cooling Filter (LBB)</source>
        <translation>寒色系フィルター (LBB)</translation>
    </message>
    <message>
        <source>Cooling Filter (82)</source>
        <translation>寒色系フィルター (82)</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>レッド</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>オレンジ</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>イエロー</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>グリーン</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>シアン</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>ブルー</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>バイオレット</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>マゼンタ</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>セピア</translation>
    </message>
    <message>
        <source>Deep Red (85)</source>
        <translation>ディープレッド (85)</translation>
    </message>
    <message>
        <source>Deep Blue (85)</source>
        <translation>ディープブルー (85)</translation>
    </message>
    <message>
        <source>Deep Emerald (85)</source>
        <translation>ディープエメラルド (85)</translation>
    </message>
    <message>
        <source>Deep Yellow (85)</source>
        <translation>ディープイエロー (85)</translation>
    </message>
    <message>
        <source>Underwater</source>
        <translation>水中</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>プリセット</translation>
    </message>
</context>
<context>
    <name>Profiles</name>
    <message>
        <source>Import profile</source>
        <translation>プロファイルを読み込み</translation>
    </message>
    <message>
        <source>Incompatible profile color space</source>
        <translation>プロファイルのカラースペースに互換性がありません</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
</context>
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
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
        <translation>適用しない(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>保存しない(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>適用(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>%1 に変更を適用しますか？</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>変更を適用しますか？</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>%1 への変更を保存しますか？</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>変更を保存しますか？</translation>
    </message>
</context>
<context>
    <name>SampleTab</name>
    <message>
        <source>Fit To View</source>
        <translation>全体表示</translation>
    </message>
    <message>
        <source>Fill View</source>
        <translation>画面を埋める</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると、カラーの選択ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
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
        <translation>サテン</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>反転</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Save as BMP:</source>
        <translation>BMP で保存:</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>行の順序を反転</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>圧縮 (RLE)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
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
        <translation>Ilvex 形式で保存:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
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
        <translation>JPEG で保存:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>画質</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Save as PNG:</source>
        <translation>PNG で保存:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>インターレース</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>解像度</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>圧縮</translation>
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
        <translation>PSD で保存:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>Paths</source>
        <translation>パス</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTGAClass</name>
    <message>
        <source>Save as TGA:</source>
        <translation>TGA で保存:</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>圧縮 (RLE)</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>行の順序を反転</translation>
    </message>
    <message>
        <source>Packed</source>
        <translation>パック</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG 画質</translation>
    </message>
</context>
<context>
    <name>SaveOptionsWebpClass</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Save as Webp:</source>
        <translation>WebP で保存:</translation>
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
        <translation>ロスレス</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>画質</translation>
    </message>
</context>
<context>
    <name>SelectiveColorUIClass</name>
    <message>
        <source>Tone</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>レッド系</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>イエロー系</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>グリーン系</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>シアン系</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>ブルー系</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>マゼンタ系</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>ホワイト系</translation>
    </message>
    <message>
        <source>Neutrals</source>
        <translation>中間色系</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>ブラック系</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>シアン</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>マゼンタ</translation>
    </message>
    <message>
        <source>Yallow</source>
        <translation>イエロー</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>ブラック</translation>
    </message>
    <message>
        <source>Relative</source>
        <translation>相対値</translation>
    </message>
</context>
<context>
    <name>ShapesFS_UIClass</name>
    <message>
        <source>Fill</source>
        <translation>塗りつぶし</translation>
    </message>
    <message>
        <source>Stroke</source>
        <translation>境界線</translation>
    </message>
</context>
<context>
    <name>ShapesFillUIClass</name>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>文字の色</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると、カラーの選択ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>レイヤーに揃える</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>ディザ</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>比率</translation>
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
        <translation>滑らかさ</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>初期設定</translation>
    </message>
</context>
<context>
    <name>ShapesStrokeUIClass</name>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>文字の色</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると、カラーの選択ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>初期設定</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>画像の表示モードを設定</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>元の画像と結果の位置を入れ替え</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>メインウィンドウの背景色を変更</translation>
    </message>
    <message>
        <source>Run color dialog</source>
        <translation>カラー選択ダイアログを開く</translation>
    </message>
    <message>
        <source>Set custom color</source>
        <translation>カスタムカラーを設定</translation>
    </message>
    <message>
        <source>Reset to default</source>
        <translation>初期設定に戻す</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>内側</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>外側</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中央</translation>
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
        <translation>%1 を終了</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>ガイドを作成</translation>
    </message>
    <message>
        <source>Refresh Guidelines</source>
        <translation>ガイドを移動</translation>
    </message>
    <message>
        <source>Delete Guideline</source>
        <translation>ガイドを削除</translation>
    </message>
    <message>
        <source>Changing Guidelines</source>
        <translation>ガイドを変更</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>ガイドを消去</translation>
    </message>
    <message>
        <source>Adjustment Property</source>
        <translation>調整のプロパティ</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>ブレンドのプロパティ</translation>
    </message>
    <message>
        <source>Layer Effect Options</source>
        <translation>レイヤー効果のオプション</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>シェイプレイヤーのプロパティ</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>塗りつぶし</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>新規レイヤー</translation>
    </message>
    <message>
        <source>Layer Mask</source>
        <translation>レイヤーマスク</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>すべてを選択</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>選択を解除</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>選択範囲を反転</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>状態を切り替え</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>%1 を取り消し</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>%1 をやり直し</translation>
    </message>
    <message>
        <source>Position State</source>
        <translation>位置の状態</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>レイヤーをラスタライズ</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>グループを結合</translation>
    </message>
    <message>
        <source>Merge Clipping Mask</source>
        <translation>クリッピングマスクを結合</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>表示レイヤーを結合</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>すべてを結合</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>レイヤーを結合</translation>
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
        <translation>質問、警告、メッセージ</translation>
    </message>
</context>
<context>
    <name>WorkSpace</name>
    <message>
        <source>Guidelines Dialog...</source>
        <translation>ガイド...</translation>
    </message>
    <message>
        <source>Guideline Delete</source>
        <translation>ガイドを削除</translation>
    </message>
    <message>
        <source>Lock Guidelines</source>
        <translation>ガイドをロック</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>ガイドを消去</translation>
    </message>
    <message>
        <source>GuidelinesDlg_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;ガイド&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;クリックすると&lt;b&gt;ガイド&lt;/b&gt;ダイアログボックスが開き、新しいガイドを作成したり位置を変更したりできます。</translation>
    </message>
    <message>
        <source>GuidelineDelete_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;ガイドを削除&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;選択したガイドを削除します。</translation>
    </message>
    <message>
        <source>LockGuidelines_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;ガイドをロック&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;オンにするとガイドがロックされ、誤って動かすのを防ぎます。</translation>
    </message>
    <message>
        <source>ClearGuidelines_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;ガイドを消去&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;すべてのガイドを削除します。</translation>
    </message>
</context>
</TS>
