#pragma once

// The SVG reader's XML document tree. Named nodes are elements and the
// pseudo-nodes "/", "XMLDecl", "DOCTYPE", "CDATA" and '?' with a processing
// instruction's target; unnamed value nodes are character data, comments
// and CDATA content. Both answer one interface, so
// a consumer walks the tree without asking which kind a node is. Only the
// parser changes nodes; afterwards the tree is read only.
//
// Names compare as bytes, case-sensitively. Attributes are kept in ascending
// byte order of their names (not document order), in one sorted array: found
// by binary search and indexed directly, as children are (kept in document
// order); the walker visits both by index.

#include <QByteArray>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Ilvex::Document::FileFormat {

// Byte order of qstrcmp.
struct ByteArrayLess {
    bool operator()(const QByteArray& a, const QByteArray& b) const { return qstrcmp(a, b) < 0; }
};

class XmlData {
public:
    virtual ~XmlData();

    virtual QByteArray GetName() const;
    virtual std::uint32_t GetAttributeCount() const;
    virtual bool HasAttribute(const QByteArray& name) const;
    // A copy of the stored value, or an invalid QVariant.
    virtual QVariant GetAttribute(const QByteArray& name) const;
    // The name at that index in byte order; empty past the end.
    virtual QByteArray GetAttributeName(std::uint32_t index) const;
    // Inserts, or replaces the value of an existing attribute.
    virtual void SetAttribute(const QByteArray& name, const QVariant& value);
    // All attributes of a start tag at once, in any order (of names given
    // twice, the later value): sorted once.
    virtual void SetAttributes(std::vector<std::pair<QByteArray, QVariant>> attributes);
    virtual std::uint32_t GetChildCount() const;
    virtual void AddChild(std::shared_ptr<XmlData> child);
    virtual bool HasChild(const QByteArray& name) const;
    // The first child of that name in document order, or empty.
    virtual std::shared_ptr<XmlData> GetChild(const QByteArray& name) const;
    virtual std::shared_ptr<XmlData> GetChildAt(std::uint32_t index) const;
    virtual QVariant GetValue() const;
    // A value node holding a comment's text, which nothing draws.
    virtual bool IsComment() const;
};

class XmlNodeData final : public XmlData {
public:
    explicit XmlNodeData(const QByteArray& name);
    ~XmlNodeData() override;

    QByteArray GetName() const override;
    std::uint32_t GetAttributeCount() const override;
    bool HasAttribute(const QByteArray& name) const override;
    QVariant GetAttribute(const QByteArray& name) const override;
    QByteArray GetAttributeName(std::uint32_t index) const override;
    void SetAttribute(const QByteArray& name, const QVariant& value) override;
    void SetAttributes(std::vector<std::pair<QByteArray, QVariant>> attributes) override;
    std::uint32_t GetChildCount() const override;
    void AddChild(std::shared_ptr<XmlData> child) override;
    bool HasChild(const QByteArray& name) const override;
    std::shared_ptr<XmlData> GetChild(const QByteArray& name) const override;
    std::shared_ptr<XmlData> GetChildAt(std::uint32_t index) const override;

private:
    QByteArray name_;
    std::vector<std::pair<QByteArray, QVariant>> attributes_;
    std::vector<std::shared_ptr<XmlData>> children_;
};

class XmlSimpleData final : public XmlData {
public:
    explicit XmlSimpleData(const QVariant& value, bool comment = false);
    ~XmlSimpleData() override;

    QVariant GetValue() const override;
    bool IsComment() const override;

private:
    QVariant value_;
    bool comment_ = false;
};

} // namespace Ilvex::Document::FileFormat
