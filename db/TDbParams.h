#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

/// Named values bound to a statement's `:name` parameters, keyed by the name
/// without its colon. Binding: a null QVariant binds NULL; bool and integers
/// bind as integers; double as a real number; QString as text; QDate as the
/// stored date text YYYY-MM-DD; QByteArray as a blob. Money is bound by the
/// caller in its stored form (StoredValues::MoneyToStored).
using TDbParams = QVariantMap;
