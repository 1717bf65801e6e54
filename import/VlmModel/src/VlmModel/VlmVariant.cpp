/*
 * Fills the slot that matches the constructor's argument type and, for a model, deletes it at the
 * end; the full class definition is included because that delete needs the virtual destructor.
 */
#include "VlmModel/VlmVariant.h"

#include "VlmModel/VlmModel.h"

#include <cstdio>
#include <utility>

VlmVariant::VlmVariant(float value) : m_type(Float), m_float(value)
{
}
VlmVariant::VlmVariant(std::string value) : m_type(String), m_string(std::move(value))
{
}
// Without this overload a string literal would pick the bool constructor, because pointer to bool
// is a built-in conversion.
VlmVariant::VlmVariant(const char* value) : m_type(String), m_string(value ? value : "")
{
}
VlmVariant::VlmVariant(bool value) : m_type(Bool), m_bool(value)
{
}
VlmVariant::VlmVariant(int value) : m_type(Int), m_int(value)
{
}
VlmVariant::VlmVariant(unsigned int value) : m_type(UInt), m_uint(value)
{
}
VlmVariant::VlmVariant(VlmModel* model) : m_type(Model), m_model(model)
{
}

VlmVariant::~VlmVariant()
{
    if (m_type == Model)
        delete m_model;
}

std::string VlmVariant::description() const
{
    // The longest number is the largest negative float with "%f", 47 characters, so 64 bytes hold
    // it.
    char text[64];
    switch (m_type)
    {
    case Float: std::snprintf(text, sizeof text, "%f", static_cast<double>(m_float)); return text;
    case String: return m_string;
    case Bool: std::snprintf(text, sizeof text, "%d", m_bool ? 1 : 0); return text;
    case Int: std::snprintf(text, sizeof text, "%d", m_int); return text;
    case UInt: std::snprintf(text, sizeof text, "%u", m_uint); return text;
    case Model: return m_model ? m_model->description() : std::string();
    default: return std::string();
    }
}
