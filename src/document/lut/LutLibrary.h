#pragma once

// The process-wide library of LUTs: every ".cube" and ".3dl" file of the
// product's and the user's "LUTs" folders, known by name, read on first use
// and shared by every 3D LUT adjustment, its panel, the LUT editor and the
// document reader. Product entries carry a leading "." and are read-only.
//
// One mutex guards the entries and is held while a file is read, so loads
// run one after another and a load that waited finds the entry read.
// Operations report failure by their result and never throw for bad names
// or files.

#include "document/lut/Lut3D.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace Ilvex::Document {

// Whether a library name may become a path: a bare file name (after one
// leading "." of a product name) with the suffix .cube or .3dl in any case;
// no '/', '\\' or NUL, not "." or "..".
bool IsValidLutName(const QString& name);

class LutLibrary {
public:
    // Scans the product folder and then the user folder. Tests may build
    // their own library; everything else uses Instance.
    LutLibrary();
    ~LutLibrary();
    LutLibrary(const LutLibrary&) = delete;
    LutLibrary& operator=(const LutLibrary&) = delete;

    // The process's library, built on first call; none after its
    // destruction at exit.
    static LutLibrary* Instance();

    std::uint32_t Revision() const { return revision_.load(); }

    // The record carries the library's LUT of its name, read from the file
    // on first use; true when that LUT has data. A record whose LUT already
    // has data returns true at once.
    bool ReadLutFile(Lut3DParams& record);
    // A copy of the record under its name unless the name is empty or taken.
    bool Add(const Lut3DParams& record);
    // The name becomes an unloaded entry (read again at its next use).
    bool Register(const QString& name);
    // Removes a user entry, and its file when the entry came from the
    // folder (scan, import or save).
    bool Delete(const QString& name);
    // Writes the record to the user file of its name and registers it;
    // false with the reason alone in *why when given.
    bool SaveLut(const Lut3DParams& record, bool onlyNew, QString* why = nullptr);

    // The entries' names in order, and one entry's copy (no load).
    std::vector<QString> Names() const;
    bool Contains(const QString& name) const;

private:
    struct Entry {
        std::shared_ptr<Lut3DParams> params;
        bool fromFolder = false; // its file may be deleted with it
    };

    void Scan(bool product);

    mutable std::mutex lock_;
    std::map<QString, Entry> entries_;
    std::atomic<std::uint32_t> revision_{1};
};

// The process library (LutLibrary::Instance).
LutLibrary* GetLutLibrary();

// The file behind a library name: the product folder for a leading ".",
// else the user folder, then the name without that "."; empty for an empty
// or unsafe name, or one whose file would lie outside its folder.
QString GetLutFilePath(const QString& name);

// The library operations on the process library.
bool LoadLutFile(Lut3DParams& record);
bool SaveLut(const Lut3DParams& record, bool onlyNew, QString* why = nullptr);
// Writes the LUT to a file outside the library; false with the reason alone
// in *why when given.
bool SaveLutAs(const Lut3DParams& record, const QString& path, QString* why = nullptr);
bool AddLutToLibrary(const Lut3DParams& record);
bool RegisterLutFile(const QString& name);
bool DeleteLut(const QString& name);

} // namespace Ilvex::Document
