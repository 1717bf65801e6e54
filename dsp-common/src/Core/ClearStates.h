#pragma once

#include <cstddef>

// Clears the recursive state of every building block named (anything with
// clearState(), or an array of them): the body of an effect's reset().
template <typename T>
void clearStateOf(T& block)
{
    block.clearState();
}

template <typename T, size_t N>
void clearStateOf(T (&blocks)[N])
{
    for (T& block : blocks)
        block.clearState();
}

template <typename... T>
void clearStates(T&... blocks)
{
    (clearStateOf(blocks), ...);
}
