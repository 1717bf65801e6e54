#pragma once

#include "VlmModel/VlmModel.h"

#include <memory>
#include <string>

// The model a variant holds, as T; null when it holds none or another class.
template <typename T>
T* modelOfVariant(const std::shared_ptr<VlmVariant>& value)
{
    return value && value->type() == VlmVariant::Model ? dynamic_cast<T*>(static_cast<VlmModel*>(*value)) : nullptr;
}

// The sub-model a property (or '/'-separated path) of `model` holds, as T.
template <typename T>
T* subModel(const VlmModel& model, const std::string& key)
{
    return modelOfVariant<T>(model.get(key));
}
