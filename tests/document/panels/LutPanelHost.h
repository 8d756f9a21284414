/*
 * Fills the LUT library from files or from memory, and drives one LUT panel against a real
 * workspace. A test registers its tables first and then builds the host, which opens the document
 * and creates the panel without starting it. Start() hands the panel the workspace and Accept()
 * ends the session, while Shown() and the list readers look at the document and the combo box in
 * between. The helpers that use ASSERT_TRUE return void because the macro demands it, and a
 * failure leaves only that helper, not the calling test.
 */
#pragma once

// A workspace with one picture under a 3D LUT adjustment layer and the
// layer's panel, for the panel's tests; and LUT files put into the user's
// library folder.

#include "PanelProtocol.h"

#include "document/adjust/kinds/LUT3D.h"
#include "document/adjust/panels/Lut3DPanel.h"
#include "document/lut/LutLibrary.h"

#include "kernel/Locations.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

namespace PanelTest {

inline QString UserFolder()
{
    return Locations::locate(Locations::UserPresets, QStringLiteral("LUTs"));
}

// A ".cube" text of 2 nodes whose first node (black) maps to the given red.
inline QByteArray CubeText(double blackToRed)
{
    // Red varies fastest in the eight rows, and the rows after the first map each corner to
    // itself. So 0.0 gives an identity table, while 0.5 turns black into (0.5, 0, 0) and leaves
    // the other seven corners alone.
    return "LUT_3D_SIZE 2\n" + QByteArray::number(blackToRed) +
           " 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray FileBytes(const QString& path)
{
    // A file that can't be opened gives the same empty array as an empty file.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A user LUT file registered with the library.
inline void AddUserLut(const QString& name, double blackToRed = 0.0)
{
    // QFile does not create missing folders, so the path is made before the file is written.
    ASSERT_TRUE(QDir().mkpath(UserFolder()));
    WriteFile(UserFolder() + QLatin1Char('/') + name, CubeText(blackToRed));
    ASSERT_TRUE(RegisterLutFile(name));
}

inline void AddProductLut(const QString& name)
{
    // This table is built in memory with 2 nodes per axis and goes to the library as a record,
    // with no file written here.
    Lut3DParams record;
    record.name = name;
    record.lut = std::make_shared<cLUT_1D3_3D>();
    record.lut->Reset3D(2);
    record.lut->apply3D = true;
    ASSERT_TRUE(AddLutToLibrary(record));
}

// The workspace of one picture under a 3D LUT layer, and its panel.
struct LutHost {
    explicit LutHost(const QString& name, bool trilinear = false) : ws(QThread::NormalPriority, false)
    {
        RegisterAdjustmentPanels();
        auto* adjustment = new Adjustment_LUT3D;
        adjustment->params.name = name;
        adjustment->params.trilinear = trilinear;
        DocumentData::ptr_t doc = PanelDocument(Adjustment::ptr_t(adjustment), RGB, DataStorage::ChannelType_UInt8,
                                                Size, [](PixelPlane& p) { Gradient(p, RGB); });
        DocumentList list;
        list.items.push_back({doc, QString()});
        ws.Open(list, QString(), true);
        layer = static_cast<const AdjustLayer*>(ws.GetDocument()->FindLayer(AdjustId).get());
        UIContext context;
        context.object = layer;
        panel = qobject_cast<Adj_LUT3D_UI*>(const_cast<AdjustLayer*>(layer)->CreateUI(context));
        popup = std::make_unique<GUI::PopupDialog>();
        auto* box = new QVBoxLayout(popup.get());
        box->setContentsMargins(0, 0, 0, 0);
        if (panel)
            box->addWidget(panel);
    }
    ~LutHost()
    {
        // A session still open is ended as a cancel while the workspace and the panel both exist.
        if (panel && started && !accepted)
            panel->accept(false);
    }
    void Start()
    {
        started = true;
        panel->start(&ws);
    }
    void Accept(bool ok)
    {
        accepted = true;
        panel->accept(ok);
    }
    const Lut3DParams& Shown() const
    {
        // Looked up again on every call, since the layer member keeps pointing at the layer found
        // at opening.
        const auto* l = static_cast<const AdjustLayer*>(ws.GetDocument()->FindLayer(AdjustId).get());
        return static_cast<const Adjustment_LUT3D&>(*l->adjustment).params;
    }
    QComboBox* List() const { return panel->form().cbLUTs; }
    // Matches the item's user data rather than its text, and gives -1 when the name is not listed.
    int IndexOf(const QString& name) const { return List()->findData(name); }
    QStringList Texts() const
    {
        QStringList out;
        // Qt marks a combo box separator through its accessible description, so it shows up here
        // as "--" and keeps its place in the order.
        for (int i = 0; i < List()->count(); ++i)
            out << (List()->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator")
                        ? QStringLiteral("--")
                        : List()->itemText(i));
        return out;
    }

    // Declared before the popup and therefore destroyed after it, so the panel inside the popup
    // goes before its workspace.
    WorkSpace ws;
    const AdjustLayer* layer = nullptr;
    Adj_LUT3D_UI* panel = nullptr;
    std::unique_ptr<GUI::PopupDialog> popup;
    bool started = false;
    bool accepted = false;
};

} // namespace PanelTest
