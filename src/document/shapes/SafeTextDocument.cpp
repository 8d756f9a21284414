/*
 * Keeps rich text self-contained by answering the layout's image requests from data: URLs alone,
 * through a decoder that also stands as a free function. Copies are rebuilt in the same class, so
 * they keep that restriction. A small resolution converter sits beside them.
 */
#include "document/shapes/SafeTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPixmap>
#include <QThread>
#include <QImage>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QUrl>

#include <cmath>

namespace Ilvex::Document {

SafeTextDocument* SafeTextDocument::cloneSafe(QObject* parent) const
{
    auto* copy = new SafeTextDocument(parent);
    // Undo is off while the copy is built, so none of these steps is recorded; the source's
    // setting returns at the end and the copy starts with an empty history.
    const bool undo = isUndoRedoEnabled();
    copy->setUndoRedoEnabled(false);
    copy->setDefaultFont(defaultFont());
    copy->setDefaultStyleSheet(defaultStyleSheet());
    copy->setDefaultTextOption(defaultTextOption());
    copy->setIndentWidth(indentWidth());
    copy->setDocumentMargin(documentMargin());
    copy->setUseDesignMetrics(useDesignMetrics());
    copy->setPageSize(pageSize());
    copy->setTextWidth(textWidth());
    copy->setMetaInformation(QTextDocument::DocumentTitle, metaInformation(QTextDocument::DocumentTitle));
    copy->rootFrame()->setFrameFormat(rootFrame()->frameFormat());
    if (!isEmpty()) {
        QTextCursor cursor(copy);
        cursor.insertFragment(QTextDocumentFragment(this));
        // The fragment brings the first block's formats only as far as its
        // text; take them over whole.
        QTextCursor first(copy->firstBlock());
        first.setBlockFormat(firstBlock().blockFormat());
        first.setBlockCharFormat(firstBlock().charFormat());
    }
    copy->setUndoRedoEnabled(undo);
    return copy;
}

QVariant SafeTextDocument::loadResource(int type, const QUrl& name)
{
    // compare() gives 0 on a match, so a nonzero result rejects every other scheme; "DATA:"
    // passes.
    if (type != QTextDocument::ImageResource || name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive))
        return QVariant();
    const QImage image = DecodeDataUrlImage(name);
    if (image.isNull())
        return QVariant();
    // The layout's image handler draws pixmaps on the GUI thread and images
    // elsewhere; answer what it reads.
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread() && qobject_cast<const QGuiApplication*>(app))
        return QVariant(QPixmap::fromImage(image));
    return QVariant(image);
}

QImage DecodeDataUrlImage(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive))
        return QImage();
    // The split works on the still encoded text, so an escaped comma (%2C) in the header is not
    // taken for the separator.
    const QByteArray all = url.toEncoded(QUrl::RemoveScheme);
    const int comma = all.indexOf(',');
    if (comma < 0)
        return QImage();
    const QByteArray header = QByteArray::fromPercentEncoding(all.left(comma)).trimmed().toLower();
    const QByteArray payload = QByteArray::fromPercentEncoding(all.mid(comma + 1));
    const QByteArray bytes = header.endsWith(";base64") ? QByteArray::fromBase64(payload) : payload;
    // The declared media type is not consulted; Qt recognises the format from the bytes.
    return QImage::fromData(bytes);
}

int DotsPerMetre(double dpi)
{
    // Converting NaN or an oversized double to int is undefined; at the limit of 1e6 the result is
    // 39370079, which fits.
    if (!std::isfinite(dpi) || std::fabs(dpi) > 1e6)
        return 0;
    // 72 dpi gives 2834.65, so 2835.
    return int(std::round(dpi * 100.0 / 2.54));
}

} // namespace Ilvex::Document
