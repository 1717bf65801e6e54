#pragma once

#include <cstddef>

// Clears the recursive state of every building block named (anything with
// reset(), or an array of them): the body of an effect's reset().
template <typename T>
void clearStateOf(T& block)
{
    block.reset();
}

template <typename T, size_t N>
void clearStateOf(T (&blocks)[N])
{
    for (T& block : blocks)
        clearStateOf(block);
}

template <typename... T>
void clearStates(T&... blocks)
{
    (clearStateOf(blocks), ...);
}

// Clears only the recursive state that a non-finite sample has broken
// (anything with stateIsFinite() and reset(), or an array of them): the
// body of reset() for an effect whose finite states survive a power cycle.
template <typename T>
void clearBrokenStateOf(T& block)
{
    if constexpr (requires { block.clearBrokenStates(); })
        block.clearBrokenStates(); // a block of parts clears only its broken parts
    else if (!block.stateIsFinite())
        clearStateOf(block);
}

template <typename T, size_t N>
void clearBrokenStateOf(T (&blocks)[N])
{
    for (T& block : blocks)
        clearBrokenStateOf(block);
}

template <typename... T>
void clearBrokenStates(T&... blocks)
{
    (clearBrokenStateOf(blocks), ...);
}
