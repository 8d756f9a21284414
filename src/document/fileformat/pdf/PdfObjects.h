#pragma once

// A small PDF object model: a value type over shared, polymorphic data.
// Copying an object shares its data. Dictionaries keep their keys in
// byte-wise order, which is also the order they are written in.

#include "datastorage/plane/PixelPlane.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(Ilvex::DataStorage::PixelPlane)

namespace Ilvex::Document::FileFormat::PDF {

enum ObjectType {
    ObjectType_Null = 0,
    ObjectType_Bool = 1,
    ObjectType_Integer = 2,
    ObjectType_Real = 3,
    ObjectType_String = 4,
    ObjectType_WString = 5,
    ObjectType_Name = 6,
    ObjectType_Array = 7,
    ObjectType_Dictionary = 8,
    ObjectType_Stream = 9,
    ObjectType_Reference = 10,
};

struct KeyLess {
    bool operator()(const QByteArray& a, const QByteArray& b) const { return qstrcmp(a, b) < 0; }
};

class Object;
using ObjectMap = std::map<QByteArray, Object, KeyLess>;
using ObjectList = std::vector<Object>;

struct ObjectData {
    virtual ~ObjectData();
};
struct StringData : ObjectData {
    QByteArray value;
};
struct WStringData : ObjectData {
    QString value;
};
struct NameData : ObjectData {
    QByteArray value;
};
struct ArrayData : ObjectData {
    ObjectList value;
};
struct DictionaryData : ObjectData {
    ObjectMap value;
};
struct StreamData : ObjectData {
    ObjectMap dictionary;
    QVariant payload; // a QByteArray or a DataStorage::PixelPlane
};
struct ReferenceData : ObjectData {
    int number = 0;
    Object* target = nullptr; // not owned; used while the target is pending
};

class Object {
public:
    Object() = default;
    explicit Object(bool value);
    explicit Object(int value);
    explicit Object(double value);
    explicit Object(const QString& text);            // text string
    explicit Object(ObjectList list);                // array
    explicit Object(ObjectMap map);                  // dictionary
    Object(ObjectMap map, const QByteArray& payload); // stream
    Object(ObjectMap map, const DataStorage::PixelPlane& plane);
    Object(int number, Object* target);              // reference

    static Object Name(const QByteArray& name);
    static Object Name(const char* name) { return Name(QByteArray(name)); }
    static Object String(const QByteArray& bytes);
    static Object EmptyDictionary() { return Object(ObjectMap{}); }

    int Type() const { return type_; }
    bool Bool() const { return value_.b; }
    int Integer() const { return value_.i; }
    double Real() const { return value_.d; }
    // The data of the kind; only valid for objects of that kind.
    StringData& AsString() const { return *static_cast<StringData*>(value_.p); }
    WStringData& AsWString() const { return *static_cast<WStringData*>(value_.p); }
    NameData& AsName() const { return *static_cast<NameData*>(value_.p); }
    ArrayData& AsArray() const { return *static_cast<ArrayData*>(value_.p); }
    DictionaryData& AsDictionary() const { return *static_cast<DictionaryData*>(value_.p); }
    StreamData& AsStream() const { return *static_cast<StreamData*>(value_.p); }
    ReferenceData& AsReference() const { return *static_cast<ReferenceData*>(value_.p); }
    // The map of a dictionary or a stream.
    ObjectMap& Map() const;

private:
    template <class Data>
    Data& Make(int type);

    int type_ = ObjectType_Null;
    union {
        bool b;
        int i;
        double d;
        ObjectData* p;
    } value_{};
    std::shared_ptr<ObjectData> data_;
};

} // namespace Ilvex::Document::FileFormat::PDF
