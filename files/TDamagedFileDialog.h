#pragma once

#include "TBackups.h"

#include <QString>

/// What the user is offered for a budget file that is damaged: the newest
/// backup copy of it that opens with its password and passes the integrity
/// check, and the name the damaged file keeps beside it.
struct TDamagedFileOffer {
    QString FileName; ///< the damaged budget file
    QString Problem;  ///< the message that tells what is wrong with it
    TBackupCopy Copy; ///< the copy offered, as read
    QString KeptName; ///< where the damaged file stays when the copy takes its place
};

/// Asks whether a backup copy is to take the place of a damaged budget file.
class TDamagedFileDialog
{
public:
    virtual ~TDamagedFileDialog() = default;
    /// True when the user chose to put `offer.Copy` in the place of the file.
    virtual bool OfferBackupCopy(const TDamagedFileOffer& offer) = 0;
};
