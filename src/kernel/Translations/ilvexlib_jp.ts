<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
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
    </context>
</TS>
