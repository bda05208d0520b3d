#pragma once
// Helpers of the Mac binding tests: naming the failure a call raises, and
// wrappers that can be made to hold no reference.
#include "framework/Failure.h"
#include "platform/mac/CFObject.h"
#include "platform/mac/CoreFoundation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace mactest {

// What `body` raised: "none", "CFNil:<method>/<class>", "CF:<method>/<class>"
// (another CFException), "Nil" (NilObjectException), "OutOfBounds",
// "KeyNotFound", or "Failure:<message>" for any other failure.
inline std::string failureOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const mac::CFNilObjectException& e) {
        return ("CFNil:" + e.MethodName + "/" + e.ClassName).toStdString();
    } catch (const mac::CFException& e) {
        return ("CF:" + e.MethodName + "/" + e.ClassName).toStdString();
    } catch (const framework::NilObjectException&) {
        return "Nil";
    } catch (const framework::OutOfBoundsException&) {
        return "OutOfBounds";
    } catch (const mac::KeyNotFoundException&) {
        return "KeyNotFound";
    } catch (const framework::Failure& e) {
        return "Failure:" + std::string(e.what());
    }
    return "none";
}

// One call and the failure it must raise (as failureOf names it).
struct FailureCase {
    const char* name;
    std::function<void()> body;
    std::string failure;
};
inline void expectFailures(const std::vector<FailureCase>& cases) {
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.body), c.failure);
    }
}

// A wrapper whose reference can be given back, leaving it without one.
template <typename Wrapper>
struct Emptiable : Wrapper {
    using Wrapper::Wrapper;
    void Drop() { this->releaseHeld(); }
};

}  // namespace mactest
