#pragma once

#include <cstdlib>
#include <memory>

// A reply (or event) that libxcb hands over: the caller owns it and frees it with free().
struct XcbReplyDeleter
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply> using XcbReply = std::unique_ptr<Reply, XcbReplyDeleter>;
