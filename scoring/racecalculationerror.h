#pragma once
// The scoring engine's numbered error: the message ("[E:700] Invalid race number") is the whole payload.
// Kept in its own header so that the core's entry list can catch it from the sort hook it is given.

#include "core/errors.h"

class ERaceCalculationError : public EZrgError {
public:
    using EZrgError::EZrgError;
};
