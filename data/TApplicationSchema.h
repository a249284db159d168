#pragma once

#include "TSchema.h"

/// The schema every budget database is brought to: the tables categories,
/// schedule, transactions and catimle, in this order, with their columns and
/// indexes in definition order.
class TApplicationSchema : public TSchema
{
public:
    TApplicationSchema();
};
