#pragma once
// In-app purchases. This build's store is a test store, the only one this machine can have:
// pressing a purchase button asks "Test purchase: <product title>. No money is charged." in a
// modal dialog built on the canvas, with the buttons "PurchaseBuy" and "PurchaseCancel"; only Buy
// completes the purchase. The product catalog is read from assets/config/store.json.
//
//     { "type": "PurchaseButton", "productId": "coins_5000",
//       "onPurchaseComplete": [{ "target": {"ref": "Shop"}, "call": "Shop.Fulfil5000" }] }
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Services.h"
#include "platform/Ui.h"

namespace foil {

class Engine;
class Scene;

struct Product {
    std::string id;
    std::string title;
    std::string price;  // as the store lists it, "$0.99"
    bool consumable = true;
};

// What a completed purchase reports.
struct PurchaseEvent {
    Product product;
    std::string transactionId;
    std::string ToString() const;
};

enum class PurchaseProcessingResult { Complete, Pending };
enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason { UserCancelled, ProductUnavailable, ExistingPurchasePending, Unknown };

class PurchaseService;

// Starts purchases by product identifier.
class StoreController {
public:
    explicit StoreController(PurchaseService& service) : service(service) {}
    void InitiatePurchase(std::string_view productId);
    const std::vector<Product>& Products() const;
    std::string ToString() const;

private:
    PurchaseService& service;
};

// Platform-specific extras; the test store has none.
class ExtensionProvider {};

// What a store tells the one who initialised it. The test store reports the initialisation
// only: a purchase's outcome goes to the purchase buttons of its product.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(StoreController* controller, ExtensionProvider* extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& event) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

// A button's companion that buys one product when the button is clicked, and raises its
// purchase-complete event once per completed purchase of that product.
class PurchaseButton : public Component {
public:
    std::string productId;
    std::vector<Binding> onPurchaseComplete;

    void Describe(Fields& f) override;
    void OnCreate() override;

    // What a click does: starts the purchase of productId.
    void Press();
    void RaisePurchaseComplete();
};

class PurchaseService : public Service {
public:
    explicit PurchaseService(Engine& engine);
    // The engine's purchase service, made (and its catalog read) on first use.
    static PurchaseService& Of(Engine& engine);

    const std::vector<Product>& Catalog() const { return catalog; }
    const Product* FindProduct(std::string_view productId) const;
    // Initialises the store for a listener: OnInitialized with the controller, or
    // OnInitializeFailed when the catalog holds nothing. The listener is not kept.
    void Initialize(StoreListener& listener);

    // Starts a purchase: opens the confirmation dialog. A product the catalog lacks, or a
    // purchase while another is pending, logs an error and completes nothing. origin, when given,
    // is the button whose event the completion raises; otherwise every active button of the product.
    void InitiatePurchase(std::string_view productId, PurchaseButton* origin = nullptr);
    bool DialogOpen() const { return dialog.get() != nullptr; }
    // The dialog's two answers, as its buttons give them; false when no dialog is open.
    bool Buy();
    bool Cancel();
    int CompletedCount() const { return completed; }

    // What the automation does for a player: presses the active purchase button of the product
    // (its centre, through the same hit test as a finger) and confirms the dialog. Returns an
    // empty string on success, else what stopped it.
    std::string PressAndConfirm(std::string_view productId);

private:
    void LoadCatalog();
    void BuildDialog(const Product& product);
    void Finish(bool bought);

    Engine& engine;
    std::vector<Product> catalog;
    StoreController controller;
    ExtensionProvider extensions;
    Ref<SceneObject> dialog;
    std::string pendingProduct;
    Ref<PurchaseButton> pendingOrigin;
    int completed = 0;
};

}  // namespace foil
