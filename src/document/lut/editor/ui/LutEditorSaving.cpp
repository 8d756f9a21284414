#include "document/lut/editor/ui/LutEditorSaving.h"

#include "document/lut/LutLibrary.h"
#include "document/lut/editor/LutEditorDialogs.h"
#include "kernel/Locations.h"
#include "kernel/ProductInfo.h"
#include "kernel/SafeSave.h"
#include "kernel/SaveTarget.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMessageBox>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Ilvex::Document {

namespace {

void Flush(const LutEditorSave& save)
{
    if (save.flushUpdate)
        save.flushUpdate();
}

void Show(const LutEditorSave& save, const QString& name)
{
    if (save.showName)
        save.showName(name);
}

// The installed LUT is missing, empty or applies neither stage.
bool NothingToSave(const Lut3DParams& params)
{
    return !params.lut || !params.lut->HasData() || (!params.lut->apply1D && !params.lut->apply3D);
}

// The parameters with the form's name and texts.
Lut3DParams FormRecord(const LutEditorSave& save, const QString& name)
{
    Lut3DParams record = *save.params;
    record.name = name;
    record.title = save.form.title;
    record.comments = LutCommentLines(save.form.comments);
    record.copyright = save.form.copyright;
    record.createdBy = save.form.createdBy;
    record.editorData = save.form.editorData;
    return record;
}

QString SaveFailedWords()
{
    return QCoreApplication::translate("Adj_LUTedit_UIClass", "Error during saving of file");
}

// Asks for the file under the last folder (see AskLutSavePath); empty when
// cancelled or when the safe save would refuse the file, which `box` then
// says in its one box naming the file and the reason.
QString AskPath(const LutEditorSave& save, const QString& name, const QString& extension, const QString& caption,
                const QString& filterName,
                const std::function<void(QWidget*, const QString&, const QString&)>& box)
{
    const LutSavePath asked =
        AskLutSavePath(save.dialog, caption, LastLutFolder() + QFileInfo(name).fileName(), extension, filterName);
    if (asked.refusal.isEmpty())
        return asked.path;
    box(save.dialog, GetProductName(), SaveFailureText(SaveFailedWords(), asked.path, asked.refusal));
    return {};
}

std::uint8_t ToByte(float v)
{
    const double scaled = double(v) * 255.0;
    if (!(scaled > 0.0)) // also NaN
        return 0;
    return std::uint8_t(std::min(255L, std::lround(scaled)));
}

} // namespace

QString CleanLutFileName(const QString& text)
{
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\<>|!%@:*?]"));
    QString name = text.simplified();
    name.remove(unsafe);
    if (name.endsWith(QLatin1String(".cube"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".3dl"), Qt::CaseInsensitive))
        name.truncate(name.lastIndexOf(QLatin1Char('.')));
    if (name == QLatin1String("Untitled.3dl"))
        return {};
    return name;
}

QString LutFormatExtension(const QString& formatText)
{
    return formatText.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

QStringList LutCommentLines(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

namespace {

// What OK (into the library) and Export have in common: the pending update
// runs, then the data and the name are checked. The name with the format's
// extension, shown in the form; empty when refused (the box was shown: a
// critical one for OK, a warning for Export).
QString CheckedLutName(const LutEditorSave& save, bool intoLibrary)
{
    Flush(save);
    LutEditorDialogs& dialogs = GetLutEditorDialogs();
    const auto& refuse = intoLibrary ? dialogs.critical : dialogs.warning;
    const QString title = GetProductName();
    if (NothingToSave(*save.params)) {
        refuse(save.dialog, title, QCoreApplication::translate("Adj_LUTedit_UIClass", "No data to save"));
        return {};
    }
    const QString cleaned = CleanLutFileName(save.form.fileName);
    if (cleaned.isEmpty()) {
        refuse(save.dialog, title,
               QCoreApplication::translate("Adj_LUTedit_UIClass",
                                           intoLibrary
                                               ? QT_TRANSLATE_NOOP("Adj_LUTedit_UIClass", "Preset name not specified")
                                               : QT_TRANSLATE_NOOP("Adj_LUTedit_UIClass", "File name not specified")));
        return {};
    }
    // A library name with a leading "." would be a product LUT's.
    if (intoLibrary && cleaned.startsWith(QLatin1Char('.'))) {
        refuse(save.dialog, title, QCoreApplication::translate("Adj_LUTedit_UIClass", "Invalid preset name"));
        return {};
    }
    const QString name = cleaned + LutFormatExtension(save.form.formatText);
    Show(save, name);
    return name;
}

} // namespace

bool SaveLutFromEditor(const LutEditorSave& save)
{
    if (!save.params)
        return false;
    const QString name = CheckedLutName(save, true);
    if (name.isEmpty())
        return false;
    LutEditorDialogs& dialogs = GetLutEditorDialogs();
    const QString title = GetProductName();

    if (save.isNew) {
        // The folder first: a library path is only given inside a folder
        // that exists.
        const QFileInfo folder(Locations::locate(Locations::UserPresets, QStringLiteral("LUTs")));
        if (!folder.isDir() && !QDir().mkpath(folder.absoluteFilePath())) {
            dialogs.information(save.dialog, title,
                                QCoreApplication::translate("Batching", "Cannot create folder") + QLatin1Char('\n') +
                                    folder.absoluteFilePath());
            return false;
        }
    }
    const QString path = GetLutFilePath(name);
    // A file the save would refuse is said at once, before any question.
    QString why = path.isEmpty() ? QString() : SaveTargetRefusal(path);
    if (!why.isEmpty()) {
        dialogs.warning(save.dialog, title, SaveFailureText(SaveFailedWords(), path, why));
        return false;
    }
    if (save.isNew) {
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            dialogs.information(save.dialog, title,
                                QCoreApplication::translate("DocumentFilters", "Preset already exist") +
                                    QLatin1Char('\n') + path);
            return false;
        }
    } else if (dialogs.question(save.dialog, title,
                                QCoreApplication::translate("Adj_LUTedit_UIClass", "Overwrite preset?")) !=
               QMessageBox::Yes) {
        return false;
    }

    // One box: the file and the reason.
    const Lut3DParams record = FormRecord(save, name);
    if (!SaveLut(record, save.isNew, &why)) {
        dialogs.warning(save.dialog, title, SaveFailureText(SaveFailedWords(), path, why));
        return false;
    }
    *save.params = record;
    return true;
}

bool ExportLutFromEditor(const LutEditorSave& save)
{
    if (!save.params)
        return false;
    const QString name = CheckedLutName(save, false);
    if (name.isEmpty())
        return false;
    LutEditorDialogs& dialogs = GetLutEditorDialogs();
    const QString title = GetProductName();
    const QString extension = LutFormatExtension(save.form.formatText);
    const QString path = AskPath(save, name, extension, QCoreApplication::translate("DocumentFilters", "Export LUT"),
                                 QCoreApplication::translate("Adjustment_LUT3D", "3D LUTs"), dialogs.warning);
    if (path.isEmpty())
        return false;
    // One box: the file and the reason.
    QString why;
    if (!SaveLutAs(FormRecord(save, name), path, &why)) {
        dialogs.warning(save.dialog, title, SaveFailureText(SaveFailedWords(), path, why));
        return false;
    }
    return true;
}

QImage MakeHaldImage(const cLUT_1D3_3D* lut, int cubeSize, int level)
{
    const int n = cubeSize;
    if (level <= 0 || n != level * level)
        return {};
    const bool grid = lut && lut->apply3D;
    if (grid && (lut->grid.size() != n || lut->grid.view.components < 3
                 || lut->grid.data.size() < std::size_t(3) * std::size_t(n) * std::size_t(n) * std::size_t(n)))
        return {};
    const int side = level * n;
    QImage image(side, side, QImage::Format_RGB32);
    for (int b = 0; b < n; ++b) {
        for (int g = 0; g < n; ++g) {
            for (int r = 0; r < n; ++r) {
                const int p = r + n * g + n * n * b;
                QRgb value;
                if (grid) {
                    const float* node = lut->grid.data.data() + std::size_t(3) * std::size_t((r * n + g) * n + b);
                    value = qRgb(ToByte(node[0]), ToByte(node[1]), ToByte(node[2]));
                } else {
                    const auto identity = [n](int i) { return (i * 255 + n / 2) / (n - 1); };
                    value = qRgb(identity(r), identity(g), identity(b));
                }
                reinterpret_cast<QRgb*>(image.scanLine(p / side))[p % side] = value;
            }
        }
    }
    return image;
}

bool SaveHaldFromEditor(const LutEditorSave& save)
{
    LutEditorDialogs& dialogs = GetLutEditorDialogs();
    const QString title = GetProductName();
    const QString cleaned = CleanLutFileName(save.form.fileName);
    if (cleaned.isEmpty()) {
        dialogs.warning(save.dialog, title,
                        QCoreApplication::translate("Adj_LUTedit_UIClass", "File name not specified"));
        return false;
    }
    const QString extension = QStringLiteral(".png");
    const QString path = AskPath(save, cleaned + extension, extension,
                                 QCoreApplication::translate("Adj_LUTedit_UIClass", "Save to Hald image"),
                                 QCoreApplication::translate("Adjustment_LUT3D", "Hald images"), dialogs.critical);
    if (path.isEmpty())
        return false;
    // A cube size changed a moment ago is built now rather than skipped.
    Flush(save);
    const LutPtr lut = save.editLut ? save.editLut() : LutPtr();
    const int n = save.form.cubeSize;
    const int level = save.form.haldLevel;
    if (lut && lut->apply3D && lut->grid.size() != n)
        return false; // the update could not run: nothing to write yet
    if (level <= 0 || n != level * level) {
        dialogs.warning(
            save.dialog, title,
            QCoreApplication::translate("Adj_LUTedit_UIClass", "Error: cube size is not the square of hald-level"));
        return false;
    }
    const QImage image = MakeHaldImage(lut.get(), n, level);
    // Encoded in memory (the format of the name's suffix), then saved
    // through the one safe save.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString why;
    if (image.isNull() || !QImageWriter(&buffer, QFileInfo(path).suffix().toLatin1()).write(image)
        || !SaveBytesSafely(path, bytes, &why)) {
        QString text = SaveFailedWords();
        if (!why.isEmpty())
            text = SaveFailureText(text, path, why);
        dialogs.critical(save.dialog, title, text);
        return false;
    }
    return true;
}

} // namespace Ilvex::Document
