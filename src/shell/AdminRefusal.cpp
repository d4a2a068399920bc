/*
 * Builds the refusal for a text longer than its column allows; a text exactly maxLength characters
 * long still passes.
 */
#include "AdminRefusal.h"

namespace shell {

std::optional<Refusal> TooLong(const QString& value, int maxLength, const QString& label, int field,
                               const QString& title)
{
    if (value.size() <= maxLength)
        return std::nullopt;
    return Refusal{QStringLiteral("%1 can not be longer than %2 characters.").arg(label).arg(maxLength), title,
                   field, false};
}

} // namespace shell
