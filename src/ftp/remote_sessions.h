#pragma once
// The remote session of a protocol: FTP, explicit and implicit FTP over TLS share one
// implementation; SFTP has its own.
#include "ftp/remote_session.h"

#include <QString>

#include <memory>

namespace wertan::ftp {

// The session for protocol, owned by the caller. Null when this build cannot speak the
// protocol; *unavailable then says why, in Polish.
std::unique_ptr<RemoteSession> createRemoteSession(RemoteProtocol protocol, QString* unavailable,
                                                   QObject* parent = nullptr);

} // namespace wertan::ftp
