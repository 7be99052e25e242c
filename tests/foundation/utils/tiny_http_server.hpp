/*
 * Answers each connection from a fixed table of paths, on a background thread that the constructor
 * starts and the destructor stops. The socket is bound and listening before the thread starts, so
 * a client may connect as soon as the constructor returns. Only the stop flag changes after that,
 * which is why it alone is atomic.
 */
#pragma once
// A minimal loopback HTTP/1.0 server for the probe tests: one canned response per path, one request per
// connection. Serves on 127.0.0.1 at an ephemeral port until destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

namespace tessaline::foundation::utils::test {

class TinyHttpServer {
public:
    struct Response {
        int status = 200;
        std::string body;
    };

    explicit TinyHttpServer(std::map<std::string, Response> routes) : routes_(std::move(routes)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below reads back the one it
        // chose.
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TinyHttpServer() {
        stop_ = true;
        // The thread must end before the descriptor is closed, as it still polls and accepts on
        // it.
        thread_.join();
        ::close(fd_);
    }
    int Port() const { return port_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms timeout bounds how long an idle server takes to notice the stop flag.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buf[1024];
            // The header may arrive in several pieces, so reading goes on to the blank line, or
            // until the client closes or an error occurs.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const auto n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            // In "GET /a HTTP/1.0" the path lies between the first two spaces, giving "/a". With
            // no space at all, find returns npos, the sum wraps to 0 and the search starts at the
            // beginning.
            const auto start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            const auto it = routes_.find(path);
            const Response r = it == routes_.end() ? Response{404, "not found"} : it->second;
            const std::string reply = "HTTP/1.0 " + std::to_string(r.status) +
                                      " X\r\nContent-Length: " + std::to_string(r.body.size()) +
                                      "\r\nConnection: close\r\n\r\n" + r.body;
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    std::map<std::string, Response> routes_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace tessaline::foundation::utils::test
