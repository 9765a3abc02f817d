#include "platform/Purchases.h"

#include <nlohmann/json.hpp>

#include "platform/CodeUi.h"
#include "platform/Engine.h"
#include "platform/Fields.h"

namespace foil {

std::string PurchaseEvent::ToString() const {
    return "purchase of " + product.id + " (" + product.title + ", " + product.price + "), transaction " + transactionId;
}

// ---------------------------------------------------------------------------------------------
// Store controller

void StoreController::InitiatePurchase(const std::string_view productId) {
    service.InitiatePurchase(productId);
}

const std::vector<Product>& StoreController::Products() const {
    return service.Catalog();
}

std::string StoreController::ToString() const {
    std::string text = "test store, " + std::to_string(service.Catalog().size()) + " products:";
    for (const Product& p : service.Catalog()) text += " " + p.id + " (" + p.price + ")";
    return text;
}

// ---------------------------------------------------------------------------------------------
// Purchase button

void PurchaseButton::Describe(Fields& f) {
    f.Field("productId", productId);
    ReadBindings(f, "onPurchaseComplete", onPurchaseComplete);
}

void PurchaseButton::OnCreate() {
    Button* button = Object().GetComponent<Button>();
    if (!button) button = &Object().AddComponent<Button>();
    const Ref<PurchaseButton> self(this);
    button->AddClickAction([self] {
        if (PurchaseButton* b = self.get()) b->Press();
    });
}

void PurchaseButton::Press() {
    PurchaseService::Of(GetEngine()).InitiatePurchase(productId, this);
}

void PurchaseButton::RaisePurchaseComplete(const Product& product) {
    // Copies: a handler may close the panel that holds this button.
    const std::vector<Binding> bindings = onPurchaseComplete;
    for (const Binding& b : bindings) b.Invoke();
    const std::vector<std::function<void(const Product&)>> runtime = actions;
    for (const auto& action : runtime) action(product);
}

// ---------------------------------------------------------------------------------------------
// Purchase service

PurchaseService::PurchaseService(Engine& engine) : engine(engine), controller(*this) {
    LoadCatalog();
}

PurchaseService& PurchaseService::Of(Engine& engine) {
    if (auto* service = engine.GetServices().Find<PurchaseService>()) return *service;
    auto service = std::make_unique<PurchaseService>(engine);
    PurchaseService& ref = *service;
    engine.GetServices().Install(std::move(service));
    return ref;
}

void PurchaseService::LoadCatalog() {
    const std::string file = engine.GetResources().AssetsDir() + "/config/store.json";
    const auto doc = engine.GetResources().ReadJson(file, "config/store.json");
    if (!doc) return;
    const nlohmann::json* products = doc->is_object() && doc->contains("products") ? &(*doc)["products"] : nullptr;
    if (!products || !products->is_array()) {
        engine.GetLog().Error("config/store.json: expected a list \"products\"");
        return;
    }
    for (size_t i = 0; i < products->size(); ++i) {
        const nlohmann::json& entry = (*products)[i];
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) {
            engine.GetLog().Error("config/store.json: /products/" + std::to_string(i) + ": expected an object with a string \"id\"");
            continue;
        }
        Product p;
        p.id = entry["id"].get<std::string>();
        p.title = entry.value("title", p.id);
        p.price = entry.value("price", std::string());
        p.consumable = entry.value("consumable", true);
        catalog.push_back(std::move(p));
    }
}

const Product* PurchaseService::FindProduct(const std::string_view productId) const {
    for (const Product& p : catalog)
        if (p.id == productId) return &p;
    return nullptr;
}

void PurchaseService::Initialize(StoreListener& listener) {
    if (catalog.empty()) listener.OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
    else listener.OnInitialized(&controller, &extensions);
}

void PurchaseService::InitiatePurchase(const std::string_view productId, PurchaseButton* origin) {
    const Product* product = FindProduct(productId);
    if (!product) {
        engine.GetLog().Error("Purchase failed: the store has no product \"" + std::string(productId) + "\"");
        return;
    }
    if (DialogOpen()) {
        engine.GetLog().Error("Purchase of " + product->id + " refused: another purchase is in progress");
        return;
    }
    pendingProduct = product->id;
    pendingOrigin = origin;
    BuildDialog(*product);
}

void PurchaseService::BuildDialog(const Product& product) {
    Scene& scene = engine.GetScene();
    const std::shared_ptr<SceneObject> root = scene.CreateDetached("PurchaseDialog");
    codeui::Stretch(*root);
    codeui::Fill(*root, {0, 0, 0, 0.6f});  // absorbs every press outside the box

    SceneObject& box = root->CreateChild("PurchaseBox");
    codeui::Place(box, {0, 0}, {920, 560});
    codeui::Fill(box, {0.97f, 0.95f, 0.9f, 1}, 32);
    SceneObject& message = box.CreateChild("PurchaseMessage");
    codeui::Place(message, {0, 110}, {820, 280});
    Text& text = message.AddComponent<Text>();
    text.text = "Test purchase: " + product.title + ". No money is charged.";
    text.fontSize = 52;
    text.color = {0.15f, 0.1f, 0.1f, 1};

    codeui::LabelledButton(box, "PurchaseBuy", "Buy", {-210, -170}, {360, 140}, {0.2f, 0.6f, 0.3f, 1})
        .AddClickAction([this] { Buy(); });
    codeui::LabelledButton(box, "PurchaseCancel", "Cancel", {210, -170}, {360, 140}, {0.5f, 0.5f, 0.5f, 1})
        .AddClickAction([this] { Cancel(); });

    Canvas* canvas = MainCanvas(scene);
    scene.Attach(root, canvas ? &canvas->Object() : nullptr);
    root->SetAsLastSibling();
    dialog = root.get();
}

bool PurchaseService::Buy() {
    if (!DialogOpen()) return false;
    Finish(true);
    return true;
}

bool PurchaseService::Cancel() {
    if (!DialogOpen()) return false;
    Finish(false);
    return true;
}

void PurchaseService::Finish(const bool bought) {
    engine.GetScene().Destroy(dialog.get());
    dialog.reset();
    const Product* product = FindProduct(pendingProduct);
    const Ref<PurchaseButton> origin = pendingOrigin;
    pendingProduct.clear();
    pendingOrigin.reset();
    if (!product) return;
    if (!bought) {
        engine.GetLog().Info("Purchase cancelled: " + product->id);
        return;
    }
    ++completed;
    engine.GetLog().Info("Purchase complete: " + product->id);
    // The button that asked gets the completion; a purchase started by the controller goes to
    // every button of the product on screen.
    const Product bought_ = *product;
    if (PurchaseButton* button = origin.get()) {
        button->RaisePurchaseComplete(bought_);
        return;
    }
    for (PurchaseButton* button : engine.GetScene().FindAll<PurchaseButton>())
        if (button->productId == bought_.id) button->RaisePurchaseComplete(bought_);
}

std::string PurchaseService::PressAndConfirm(const std::string_view productId) {
    Scene& scene = engine.GetScene();
    const Camera* camera = MainCamera(scene);
    PurchaseButton* target = nullptr;
    std::string covered;
    for (PurchaseButton* button : scene.FindAll<PurchaseButton>()) {
        if (button->productId != productId) continue;
        SceneObject& object = button->Object();
        const Rect bounds = ScreenBounds(object, camera);
        SceneObject* const hit = engine.Ui().HitTest(scene, {bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f});
        if (hit == &object) {
            target = button;
            break;
        }
        covered = hit ? hit->Name() : "nothing";
    }
    const std::string id(productId);
    if (!target) {
        if (!covered.empty()) return "the purchase button of " + id + " is covered by \"" + covered + "\"";
        return "no purchase button of " + id + " is shown";
    }
    Button* button = target->Object().GetComponent<Button>();
    if (!button || !button->interactable) return "the purchase button of " + id + " is not interactable";
    if (DialogOpen()) return "another purchase is in progress";
    button->Click();
    if (!DialogOpen()) return "the store did not start a purchase of " + id;
    Buy();
    return "";
}

}  // namespace foil
