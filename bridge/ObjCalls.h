#pragma once
// Requests to the host: each looks a static method of the host class up by name and
// signature and calls it; a method the host does not offer is skipped. Also keeps the
// bridge's state: the payment state, the product slot and the pacing of CB_Show.
// Main thread only, except the payment state and product slot, which the host's
// notifications write.

#include <cstdint>
#include <string>

// The host activity class whose static methods the game calls.
extern const char* const kHostClassPath;

class ObjCalls {
public:
    enum PaymentState {
        kPaymentNone = 0,
        kPaymentRunning = 1,
        kPaymentSucceeded = 2,
        kPaymentFailed = 3
    };

    static void BuyProductIdentifier(const char* productId);
    static void ExecPayment(int kind, const char* text);
    static int GetPaymentState();
    static std::string& GetPaymentLastError(std::string& out);

    static void GetProducts();
    static int GetProductsCount();
    static int GetProductIndex(const char* productId);
    // For index 0 copies the slot's id into outId (32 bytes) and sets outValue to 0.
    static bool GetProduct(int index, char* outId, int& outValue);
    // For index 0 copies the slot's name and price (32 bytes each).
    static bool GetProductName(int index, char* outName, char* outPrice);

    static void CB_Init();
    static void CB_Show();
    static void CB_ShowMoreGame();
    static bool CB_HasCached();

    static void onExitGame();
};

// Written by the host's notifications; kept here beside the requests that read them.
namespace bridge_state {
void SetPaymentState(int state);
// Copies the three texts into slot 0, each cut to 31 bytes.
void SetProductSlot(const char* productId, const char* price, const char* name);
// Back to the values at load (payment 0, the initial product, no show time). For tests.
void Reset();
}  // namespace bridge_state
