#pragma once

#include <string>

class VlmModel;

// One value of a model property, with a tag naming its kind. A constructor
// fills exactly one slot; the others keep their zero value. Conversion
// operators return their own slot whatever the tag: nothing converts between
// kinds, readers pick the operator that matches type().
//
// A variant tagged Model owns its model and deletes it when it goes, so a
// nested model lives exactly as long as the last shared pointer to the variant
// holding it. Values travel as std::shared_ptr<VlmVariant>; an empty pointer
// means "no value".
class VlmVariant
{
public:
    enum Type
    {
        Float = 0,
        String = 1,
        Bool = 2,
        Int = 3,
        UInt = 4,
        Model = 5,
    };

    VlmVariant(float value);
    VlmVariant(std::string value);
    VlmVariant(const char* value);
    VlmVariant(bool value);
    VlmVariant(int value);
    VlmVariant(unsigned int value);
    VlmVariant(VlmModel* model);
    ~VlmVariant();

    // A model variant owns its model: copies would delete it twice.
    VlmVariant(const VlmVariant&) = delete;
    VlmVariant& operator=(const VlmVariant&) = delete;

    int type() const { return m_type; }

    operator float() const { return m_float; }
    operator std::string() const { return m_string; }
    operator bool() const { return m_bool; }
    operator int() const { return m_int; }
    operator unsigned int() const { return m_uint; }
    operator VlmModel*() const { return m_model; }

    // The value as text: floats with "%f" (six decimals), bools and ints with
    // "%d", unsigned with "%u", a model by its own description().
    std::string description() const;

private:
    int m_type;
    float m_float = 0.0f;
    std::string m_string;
    bool m_bool = false;
    int m_int = 0;
    unsigned int m_uint = 0;
    VlmModel* m_model = nullptr;
};
