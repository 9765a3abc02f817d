/*
 * Runs a test store: it reads a product catalog once, turns a click on a purchase button into a
 * modal confirmation dialog, and raises completion events once the dialog is accepted. A request
 * from a button or from the controller ends in the service's InitiatePurchase, which remembers the
 * product and its origin and builds the dialog. The dialog's two buttons lead through Buy or
 * Cancel into Finish, which closes it and hands out the result. Since the pending product and
 * origin are single slots, one purchase at a time can be under way, and the open dialog is what
 * marks it.
 */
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
    // No origin is passed, so the completion is offered to every button of the product that the
    // scene finds.
    service.InitiatePurchase(productId);
}

const std::vector<Product>& StoreController::Products() const {
    return service.Catalog();
}

std::string StoreController::ToString() const {
    std::string text = "test store, " + std::to_string(service.Catalog().size()) + " products:";
    // A product without a price shows empty brackets, as in "coins ()".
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
    // A Button that the content already put on the object is reused, and a label it carries is
    // kept.
    if (!button) button = &Object().AddComponent<Button>();
    // A reader hears what the button buys and for how much; its face shows only the price.
    if (button->label.empty())
        if (const Product* product = PurchaseService::Of(GetEngine()).FindProduct(productId))
            button->label = "Buy " + product->title + ", " + product->price;
    // The click action holds a weak handle rather than this, so a click after the component is
    // gone does nothing.
    const Ref<PurchaseButton> self(this);
    button->AddClickAction([self] {
        if (PurchaseButton* b = self.get()) b->Press();
    });
}

void PurchaseButton::Press() {
    PurchaseService::Of(GetEngine()).InitiatePurchase(productId, this);
}

void PurchaseButton::RaisePurchaseComplete() {
    // Copies: a handler may close the panel that holds this button.
    const std::vector<Binding> bindings = onPurchaseComplete;
    for (const Binding& b : bindings) b.Invoke(GetEngine().GetLog());
}

// ---------------------------------------------------------------------------------------------
// Purchase service

PurchaseService::PurchaseService(Engine& engine) : engine(engine), controller(*this) {
    // The catalog is filled here and nowhere else, so pointers from FindProduct stay good for the
    // service's lifetime.
    LoadCatalog();
}

PurchaseService& PurchaseService::Of(Engine& engine) {
    if (auto* service = engine.GetServices().Find<PurchaseService>()) return *service;
    auto service = std::make_unique<PurchaseService>(engine);
    // Taken before the move, which leaves the unique_ptr empty; the service itself stays at the
    // same address.
    PurchaseService& ref = *service;
    engine.GetServices().Install(std::move(service));
    return ref;
}

void PurchaseService::LoadCatalog() {
    const std::string file = engine.GetResources().AssetsDir() + "/config/store.json";
    const auto doc = engine.GetResources().ReadJson(file, "config/store.json");
    // The catalog stays empty, which Initialize later reports as NoProductsAvailable.
    if (!doc) return;
    const nlohmann::json* products = doc->is_object() && doc->contains("products") ? &(*doc)["products"] : nullptr;
    if (!products || !products->is_array()) {
        engine.GetResources().Report({"config/store.json", "", "expected a list \"products\""});
        return;
    }
    for (size_t i = 0; i < products->size(); ++i) {
        const nlohmann::json& entry = (*products)[i];
        // The order of the tests matters: a const json must not be indexed with a key it lacks.
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) {
            engine.GetResources().Report(
                {"config/store.json", "/products/" + std::to_string(i), "expected an object with a string \"id\""});
            // One bad entry costs only itself; those after it still load.
            continue;
        }
        Product p;
        p.id = entry["id"].get<std::string>();
        // Only the id is required. A missing title falls back to the id, a missing price to an
        // empty string.
        p.title = entry.value("title", p.id);
        p.price = entry.value("price", std::string());
        p.consumable = entry.value("consumable", true);
        catalog.push_back(std::move(p));
    }
}

const Product* PurchaseService::FindProduct(const std::string_view productId) const {
    // With duplicate ids the first in the file wins.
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
    // A second request would overwrite the pending product and origin while the first dialog still
    // waits for its answer.
    if (DialogOpen()) {
        engine.GetLog().Error("Purchase of " + product->id + " refused: another purchase is in progress");
        return;
    }
    pendingProduct = product->id;
    pendingOrigin = origin;
    BuildDialog(*product);
}

namespace {

// The palette of the game's own panels: a deep violet face in a gold rim, gold lettering.
constexpr Color DialogDim{0.03f, 0, 0.1f, 0.7f};
constexpr Color DialogRim{0.96f, 0.7f, 0.12f, 1};
constexpr Color DialogFace{0.16f, 0.06f, 0.36f, 1};
constexpr Color DialogHeader{0.27f, 0.13f, 0.55f, 1};
constexpr Color DialogGold{1, 0.88f, 0.4f, 1};

}  // namespace

void PurchaseService::BuildDialog(const Product& product) {
    Scene& scene = engine.GetScene();
    const std::shared_ptr<SceneObject> root = scene.CreateDetached("PurchaseDialog");
    // The tree is built detached and joins the scene only once it is complete.
    codeui::Stretch(*root);
    codeui::Fill(*root, DialogDim);  // absorbs every press outside the box

    const Vec2 size{900, 640};
    SceneObject& box = root->CreateChild("PurchaseBox");
    codeui::Place(box, {0, 0}, size);
    codeui::Fill(box, DialogRim, 44);
    // Being 16 smaller each way, the face leaves a rim 8 wide on every side.
    codeui::Decor(box, "PurchaseFace", {0, 0}, {size.x - 16, size.y - 16}, DialogFace, 38);
    // With a height of 640 the header's centre is at 320 - 70 = 250, so it spans 188 to 312 and
    // ends flush with the face's top edge, 624 / 2 = 312. The rule below it spans 184 to 188.
    codeui::Decor(box, "PurchaseHeader", {0, size.y * 0.5f - 70}, {size.x - 16, 124}, DialogHeader, 38);
    codeui::Decor(box, "PurchaseHeaderRule", {0, size.y * 0.5f - 134}, {size.x - 16, 4}, DialogRim);
    SceneObject& title = box.CreateChild("PurchaseTitle");
    codeui::Place(title, {0, size.y * 0.5f - 70}, {size.x - 80, 100});
    Text& heading = title.AddComponent<Text>();
    heading.text = product.title;
    if (!product.price.empty()) heading.text.append(" \u00b7 ").append(product.price);
    heading.fontSize = 56;
    heading.bold = true;
    heading.color = DialogGold;

    SceneObject& message = box.CreateChild("PurchaseMessage");
    codeui::Place(message, {0, 20}, {size.x - 120, 200});
    Text& text = message.AddComponent<Text>();
    text.text = "Test purchase: " + product.title + ". No money is charged.";
    text.fontSize = 48;
    text.color = {1, 0.96f, 0.88f, 1};

    codeui::RaisedButton(box, "PurchaseBuy", "Buy", {-200, -205}, {340, 120}, {0.26f, 0.78f, 0.32f, 1},
                         {0.1f, 0.45f, 0.17f, 1})
        .AddClickAction([this] { Buy(); });
    Button& cancel = codeui::RaisedButton(box, "PurchaseCancel", "Cancel", {200, -205}, {340, 120},
                                          {0.5f, 0.36f, 0.78f, 1}, {0.25f, 0.14f, 0.45f, 1});
    cancel.AddClickAction([this] { Cancel(); });
    cancel.back = true;

    Canvas* canvas = MainCanvas(scene);
    // Without a main canvas the dialog is attached with no parent.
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
    // Cleared at once, so that DialogOpen is false for the handlers below, whenever the scene
    // disposes of the object.
    dialog.reset();
    const Product* product = FindProduct(pendingProduct);
    const Ref<PurchaseButton> origin = pendingOrigin;
    // Both slots are emptied before any event is raised, so a handler can start the next purchase
    // without this call wiping its state afterwards.
    pendingProduct.clear();
    pendingOrigin.reset();
    if (!product) return;
    if (!bought) {
        engine.GetLog().Info("Purchase cancelled: " + product->id);
        return;
    }
    // Counted before the events, so a handler that reads CompletedCount finds this purchase
    // included.
    ++completed;
    engine.GetLog().Info("Purchase complete: " + product->id);
    // The button that asked gets the completion; a purchase started by the controller goes to
    // every button of the product on screen.
    const Product bought_ = *product;
    // Also null when the button that asked has gone since; the completion then goes to the
    // product's other buttons, as below.
    if (PurchaseButton* button = origin.get()) {
        button->RaisePurchaseComplete();
        return;
    }
    for (PurchaseButton* button : engine.GetScene().FindAll<PurchaseButton>())
        if (button->productId == bought_.id) button->RaisePurchaseComplete();
}

// Tries the product's buttons in turn until one is hit at its own centre, clicks it and accepts
// the dialog. For bounds at x 100 with width 200, the point tested is x 200.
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
        // The hit must be the button's own object; anything else found there counts as covering
        // it.
        if (hit == &object) {
            target = button;
            break;
        }
        // Each miss overwrites the last, so the message names what covered the final button tried.
        covered = hit ? hit->Name() : "nothing";
    }
    const std::string id(productId);
    if (!target) {
        if (!covered.empty()) return "the purchase button of " + id + " is covered by \"" + covered + "\"";
        return "no purchase button of " + id + " is shown";
    }
    Button* button = target->Object().GetComponent<Button>();
    if (!button || !button->interactable) return "the purchase button of " + id + " is not interactable";
    // Must come before the click: with another product's dialog open, the click would start
    // nothing, yet the check after it would pass and Buy would confirm the wrong purchase.
    if (DialogOpen()) return "another purchase is in progress";
    button->Click();
    // Catches a product that the catalog lacks, for which InitiatePurchase only logs an error. It
    // relies on Click running its actions before it returns.
    if (!DialogOpen()) return "the store did not start a purchase of " + id;
    Buy();
    return "";
}

}  // namespace foil
