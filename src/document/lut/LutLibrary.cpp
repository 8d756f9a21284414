/*
 * Keeps the process's map of LUT names to records and loads each LUT from disk when it is first
 * asked for. The constructor scans both preset folders for names only; ReadLutFile later resolves
 * a name to a path, reads the file and keeps the result for later callers. Saving writes the file
 * first and then registers the name, so the next use reads what was written. The free functions at
 * the end forward to the process instance and must cope with its absence during exit.
 */
#include "document/lut/LutLibrary.h"

#include "document/lut/LutFiles.h"

#include "kernel/Locations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Ilvex::Document {

namespace {

// These atomics have trivial destructors, so they can still be read after the static library
// object has been destroyed.
std::atomic<bool> g_libraryGone{false};
std::atomic<LutLibrary*> g_instance{nullptr};

QString lutFolder(bool product)
{
    return Locations::locate(product ? Locations::IlvexPresets : Locations::UserPresets, QStringLiteral("LUTs"));
}

bool hasLutSuffix(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".cube"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".3dl"), Qt::CaseInsensitive);
}

} // namespace

// A single leading dot is the product mark and is removed before the checks, so ".Warm.cube" is
// judged as "Warm.cube", while ".." and "..." are refused.
bool IsValidLutName(const QString& name)
{
    const QString file = name.startsWith(QLatin1Char('.')) ? name.mid(1) : name;
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String(".."))
        return false;
    if (file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')) || file.contains(QChar(0)))
        return false;
    if (QFileInfo(file).fileName() != file)
        return false;
    return hasLutSuffix(file);
}

QString GetLutFilePath(const QString& name)
{
    if (!IsValidLutName(name))
        return QString();
    const bool product = name.startsWith(QLatin1Char('.'));
    const QString folder = lutFolder(product);
    // ".Warm.cube" leads to Warm.cube in the product folder, "Warm.cube" to the same file name in
    // the user folder.
    const QString path = folder + QLatin1Char('/') + (product ? name.mid(1) : name);
    // The joined path must stay in its folder, also through links.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalParent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist, so such a folder yields no path
    // either.
    if (canonicalFolder.isEmpty() || canonicalFolder != canonicalParent)
        return QString();
    return path;
}

LutLibrary::LutLibrary()
{
    std::lock_guard<std::mutex> guard(lock_);
    Scan(true);
    Scan(false);
}

LutLibrary::~LutLibrary()
{
    // Only the process instance sets the flag; destroying a separately built library leaves
    // Instance working.
    if (this == g_instance.load())
        g_libraryGone = true;
}

LutLibrary* LutLibrary::Instance()
{
    if (g_libraryGone)
        return nullptr;
    static LutLibrary library;
    // The static initializer runs once and records the instance for the destructor's comparison.
    static const bool known = (g_instance = &library, true);
    (void)known;
    return g_libraryGone ? nullptr : &library;
}

// Takes no lock itself; the constructor holds it. Entries start without a LUT, which is what makes
// ReadLutFile load them later.
void LutLibrary::Scan(bool product)
{
    const QDir folder(lutFolder(product));
    const QStringList files =
        folder.entryList({QStringLiteral("*.cube"), QStringLiteral("*.3dl")}, QDir::Files,
                         QDir::Unsorted);
    for (const QString& file : files) {
        const QString name = product ? QLatin1Char('.') + file : file;
        if (!IsValidLutName(name))
            continue;
        auto record = std::make_shared<Lut3DParams>();
        record->name = name;
        entries_[name] = Entry{std::move(record), true};
    }
}

bool LutLibrary::ReadLutFile(Lut3DParams& record)
{
    if (record.lut && record.lut->HasData())
        return true;
    if (record.name.isEmpty())
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = entries_.find(record.name);
    if (it == entries_.end())
        return false;
    Lut3DParams& entry = *it->second.params;
    // Loads an entry that has no LUT yet, or whose record carries edits, so that callers get the
    // state of the file.
    if (!entry.lut || entry.editCount != 0) {
        // The blank LUT stays if reading fails. Later calls then find a LUT without data and do
        // not open the file again until the entry is replaced, for instance by Register.
        entry.lut = std::make_shared<cLUT_1D3_3D>();
        entry.editCount = 0;
        // Reading goes into a separate record, so a file that fails halfway leaves no partial
        // tables in the entry.
        Lut3DParams fresh;
        fresh.name = entry.name;
        fresh.lut = std::make_shared<cLUT_1D3_3D>();
        const LutReadResult read = ReadLutFileAt(GetLutFilePath(entry.name), fresh);
        if (read.ok) {
            fresh.editCount = 0;
            fresh.trilinear = false;
            entry = fresh;
        } else if (read.attempted) {
            entry.lut->message = LutReadFailureMessage(read.line);
        }
    }
    // Copies the whole entry, also after a failed read, so the caller receives the LUT carrying
    // the failure message.
    record = entry;
    return record.lut && record.lut->HasData();
}

bool LutLibrary::Add(const Lut3DParams& record)
{
    if (record.name.isEmpty())
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    if (entries_.count(record.name))
        return false;
    ++revision_;
    // Not marked as coming from the folder, so Delete drops this entry without touching any file.
    entries_[record.name] = Entry{std::make_shared<Lut3DParams>(record), false};
    return true;
}

bool LutLibrary::Register(const QString& name)
{
    if (name.isEmpty())
        return false;
    ++revision_;
    auto record = std::make_shared<Lut3DParams>();
    record->name = name;
    std::lock_guard<std::mutex> guard(lock_);
    // Replaces an existing entry along with its loaded LUT, which forces a fresh read.
    entries_[name] = Entry{std::move(record), true};
    return true;
}

bool LutLibrary::Delete(const QString& name)
{
    // Names with a leading dot belong to the product and cannot be deleted.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = entries_.find(name);
    if (it == entries_.end())
        return false;
    ++revision_;
    // Copied out first, because erase destroys the entry.
    const bool fromFolder = it->second.fromFolder;
    entries_.erase(it);
    // Only a file that the library itself knows from its folder is
    // deleted; a name that came with a document never becomes a deletion.
    if (fromFolder) {
        const QString path = GetLutFilePath(name);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            QFile::remove(path);
    }
    return true;
}

bool LutLibrary::SaveLut(const Lut3DParams& record, bool onlyNew, QString* why)
{
    const auto fail = [why](const char* reason) {
        if (why)
            *why = QLatin1String(reason);
        return false;
    };
    if (record.name.isEmpty() || record.name.startsWith(QLatin1Char('.')))
        return fail("not a name of the user's LUTs");
    if (!record.lut || !record.lut->HasData())
        return fail("the LUT holds no data");
    if (onlyNew) {
        std::lock_guard<std::mutex> guard(lock_);
        // Product names count as taken too: "Warm.cube" is refused while ".Warm.cube" exists. The
        // guard's scope ends here because Register locks the same non-recursive mutex.
        if (entries_.count(record.name) || entries_.count(QLatin1Char('.') + record.name))
            return fail("the library holds a LUT of this name");
    }
    const QString path = GetLutFilePath(record.name);
    if (path.isEmpty())
        return fail("not a name of the user's LUTs");
    if (!WriteLutFile(record, path, why))
        return false;
    // Registering only after a successful write keeps the old entry when the file could not be
    // saved.
    return Register(record.name);
}

std::vector<QString> LutLibrary::Names() const
{
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<QString> names;
    names.reserve(entries_.size());
    for (const auto& [name, entry] : entries_)
        names.push_back(name);
    return names;
}

bool LutLibrary::Contains(const QString& name) const
{
    std::lock_guard<std::mutex> guard(lock_);
    return entries_.count(name) != 0;
}

LutLibrary* GetLutLibrary()
{
    return LutLibrary::Instance();
}

bool LoadLutFile(Lut3DParams& record)
{
    // Tested before asking for the library, so a record with data succeeds even when the library
    // is gone.
    if (record.lut && record.lut->HasData())
        return true;
    LutLibrary* library = LutLibrary::Instance();
    return library && library->ReadLutFile(record);
}

bool SaveLut(const Lut3DParams& record, bool onlyNew, QString* why)
{
    LutLibrary* library = LutLibrary::Instance();
    return library && library->SaveLut(record, onlyNew, why);
}

// Goes straight to the writer; the library gains no entry and its revision stays the same.
bool SaveLutAs(const Lut3DParams& record, const QString& path, QString* why)
{
    return WriteLutFile(record, path, why);
}

bool AddLutToLibrary(const Lut3DParams& record)
{
    LutLibrary* library = LutLibrary::Instance();
    return library && library->Add(record);
}

bool RegisterLutFile(const QString& name)
{
    LutLibrary* library = LutLibrary::Instance();
    return library && library->Register(name);
}

bool DeleteLut(const QString& name)
{
    LutLibrary* library = LutLibrary::Instance();
    return library && library->Delete(name);
}

} // namespace Ilvex::Document
