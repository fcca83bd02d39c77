#pragma once
// The file-system rights of an ordinary user for the life of the object. Root passes every
// permission check, so a device it may not open cannot be made for it; as "nobody" the kernel
// checks the permission bits for real. Nothing changes when the tests do not run as root.

#include <exception>
#include <stdexcept>
#include <sys/types.h>
#include <unistd.h>

class OrdinaryUser {
public:
    static constexpr uid_t Nobody = 65534;

    OrdinaryUser()
    {
        if (::geteuid() != 0)
            return;
        if (::setegid(Nobody) != 0 || ::seteuid(Nobody) != 0)
            throw std::runtime_error("cannot take an ordinary user's rights");
        m_dropped = true;
    }
    ~OrdinaryUser()
    {
        if (m_dropped && (::seteuid(0) != 0 || ::setegid(0) != 0))
            std::terminate();
    }
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

private:
    bool m_dropped = false;
};
