/*
 * Builds the values that the PDF writer serializes. Bool, integer and real sit directly in the
 * object's union, while the other constructors and the two factories go through Make, which
 * allocates the matching data struct and records its tag. The tag alone tells which accessor fits,
 * so tag and struct must be set together.
 */
#include "document/fileformat/pdf/PdfObjects.h"

#include <utility>

namespace Ilvex::Document::FileFormat::PDF {

ObjectData::~ObjectData() = default;

// The raw pointer is taken before the move empties the local shared_ptr. data_ owns the struct and
// value_.p only views it, so both must change together.
template <class Data>
Data& Object::Make(int type)
{
    auto data = std::make_shared<Data>();
    type_ = type;
    value_.p = data.get();
    data_ = std::move(data);
    return *static_cast<Data*>(value_.p);
}

Object::Object(bool value)
    : type_(ObjectType_Bool)
{
    value_.b = value;
}

Object::Object(int value)
    : type_(ObjectType_Integer)
{
    value_.i = value;
}

Object::Object(double value)
    : type_(ObjectType_Real)
{
    value_.d = value;
}

Object::Object(const QString& text)
{
    Make<WStringData>(ObjectType_WString).value = text;
}

Object::Object(ObjectList list)
{
    Make<ArrayData>(ObjectType_Array).value = std::move(list);
}

Object::Object(ObjectMap map)
{
    Make<DictionaryData>(ObjectType_Dictionary).value = std::move(map);
}

Object::Object(ObjectMap map, const QByteArray& payload)
{
    StreamData& data = Make<StreamData>(ObjectType_Stream);
    data.dictionary = std::move(map);
    data.payload = payload;
}

Object::Object(ObjectMap map, const DataStorage::PixelPlane& plane)
{
    StreamData& data = Make<StreamData>(ObjectType_Stream);
    data.dictionary = std::move(map);
    data.payload = QVariant::fromValue(plane);
}

// The target is held by address so that its slot can be given a new value later; a copied integer
// would not see that change.
Object::Object(int number, Object* target)
{
    ReferenceData& data = Make<ReferenceData>(ObjectType_Reference);
    data.number = number;
    data.target = target;
}

Object Object::Name(const QByteArray& name)
{
    Object object;
    object.Make<NameData>(ObjectType_Name).value = name;
    return object;
}

Object Object::String(const QByteArray& bytes)
{
    Object object;
    object.Make<StringData>(ObjectType_String).value = bytes;
    return object;
}

// Anything but a stream is read as a dictionary, so the caller must know the kind.
ObjectMap& Object::Map() const
{
    if (type_ == ObjectType_Stream)
        return AsStream().dictionary;
    return AsDictionary().value;
}

} // namespace Ilvex::Document::FileFormat::PDF
