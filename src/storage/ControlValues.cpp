#include "storage/ControlValues.h"

const ControlState &ControlValues::operator[](const QString &name) const
{
    static const ControlState none;
    const auto it = m_states.constFind(name);
    return it == m_states.constEnd() ? none : *it;
}

std::optional<int> ControlValues::selectedCode(std::initializer_list<const char *> radios) const
{
    for (const char *name : radios) {
        const ControlState &state = (*this)[QLatin1String(name)];
        if (state.checked)
            return state.code;
    }
    return std::nullopt;
}
