#pragma once

// The host image as the main window's first document: the checks that the
// image can be masked at all, reading it through the host-document bridge,
// moving its transparency (and the host selection) into the foreground
// layer's mask and building the four working layers.

#include "datastorage/base/Rect.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <string>

class QWidget;

namespace Ilvex {

class DataUtils;

namespace DataStorage {
class DataChannel;
class PixelPlane;
} // namespace DataStorage

namespace Document {
class DocumentData;
class WorkSpace;
} // namespace Document

namespace GUI {
class HistoryComponent;
} // namespace GUI

// "<organisation> <product>", the title of the window's message boxes.
QString MessageBoxTitle();

// Replaces plane with the host image inside rect (clipped to the host image;
// an empty rect stays empty): the request's colour channels, with alpha when
// withAlpha is set or the host has it, of the request's sample type, with
// the document profile, every channel read from the host in ascending id
// order. False when the request's layout is unknown or a channel cannot be
// read (plane then holds what was read so far).
bool LoadHostImage(DataStorage::PixelPlane& plane, const IRect& rect, bool withAlpha);

// Writes the plane's channels (ids 1 to 30, lowest first) into the host's
// channels over rect; alpha and mask of an alpha-locked host are skipped by
// the bridge. False at the first channel that cannot be written.
bool PutHostImage(const DataStorage::PixelPlane& plane, const IRect& rect);

// The alpha Apply returns, over the 8-bit mask already copied into alpha
// (the host's sample type, the mask's size): every pixel whose mask still
// holds what the import made of the host's alpha (importedMask) gets the
// host's own sample back (hostAlpha, float already clamped to 0..1), so an image
// without edits returns its alpha exactly; pixels whose mask changed keep
// the mask's value. Nothing happens when a channel is missing or the sizes
// or types differ.
void KeepHostAlpha(DataStorage::DataChannel& alpha, const DataStorage::DataChannel& mask,
                   const DataStorage::DataChannel* importedMask, const DataStorage::DataChannel* hostAlpha);

// What the window's constructor hands the import.
struct HostImportTarget
{
    QWidget* parent;                // the message boxes' parent
    DataUtils& data;                // gets the image, the stroke map and the layer ids
    Document::WorkSpace& workspace; // opened on the new document
    GUI::HistoryComponent* history; // disconnected when the import refuses; may be null
    QColor backgroundColor;         // of the background colour layer
    std::uint16_t* runStatus;       // set to 0xFF80 when the import refuses; may be null
    QString& hostFileName;          // the host's file name of the run
};

// Builds the document of the run from the host image and opens the workspace
// on it: Original (hidden, the image as read), Foreground (the image, opaque,
// its mask the former alpha times the inverted host selection), Background
// (hidden, empty) and Background_Color (hidden, the background colour), in
// that order, their ids kept in data; the image pyramid gets the image and
// the stroke map is cleared. An image without alpha, with locked alpha or
// that cannot be read is refused: a critical box tells the user, the run
// status becomes 0xFF80, the history panel lets go of the workspace and the
// const char* "getFromHost" is thrown. When the run's window is automated
// (runWindowAutomated(): nobody there to press OK) the box is answered at
// once; a person sees it until OK.
void ImportHostImage(HostImportTarget& target);

// The refusal's text of the last ImportHostImage that refused, untranslated
// ("Source image has no alpha channel"), and forgets it: empty when none
// refused since the last call. Main thread.
std::string takeHostImportRefusal();

// The layers a loaded project may lack, added to the root group of doc:
// the empty hidden Background Original layer directly after the Foreground
// layer, and the visible Background Color layer, filled with the colour,
// directly after the Background layer. Each returns the new layer's id.
int AddBackgroundOriginalLayer(Document::DocumentData& doc, int foregroundId);
int AddBackgroundColorLayer(Document::DocumentData& doc, int backgroundId, const QColor& colour);

} // namespace Ilvex
