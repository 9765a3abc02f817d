#pragma once
// Resources by path: JSON files under assets/resources/ loaded without the extension
// ("Cards/bootycove" is assets/resources/Cards/bootycove.json), instantiated as new objects on
// every use. A missing or malformed file logs one error line naming the path and the JSON
// location, and yields nothing.
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Assets.h"
#include "platform/LoadFault.h"
#include "platform/SceneObject.h"

namespace foil {

class LoadContext;
class Log;
class Scene;

// What loading reads by reference (another resource file, a picture), for a checker that follows
// each one through this same loader.
struct ReferenceLog {
    struct Reference {
        std::string from;     // the file that names it, as the loader labels files
        std::string where;    // the JSON location in that file
        Template resource;    // a resource file, or
        std::string picture;  // a picture below the assets folder
    };
    std::vector<Reference> references;
};

class Resources {
public:
    // Builds into that scene (an object's own scene when a parent is given); faults go to log.
    Resources(std::string assetsDir, Scene& scene, Log& log);
    // Empties every template cache it made: a resource that names itself (or a design that
    // names it) keeps its own cache alive through the objects read into it.
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    const std::string& AssetsDir() const { return assetsDir; }
    Scene& GetScene() const { return scene; }
    // The template of a resource path; invalid (and one error logged) when it cannot be loaded.
    Template Load(std::string_view path);
    // As Load, but a failure goes to fault instead of the log.
    Template TryLoad(std::string_view path, LoadFault& fault);
    // The same with the failure as its line ("file: reason").
    Template TryLoad(std::string_view path, std::string& error);
    // Instantiates a template: a new tree, its refs resolved, placed under parent (a scene root
    // when null) and its creation steps run if it is active. Returns null for an invalid one.
    SceneObject* Instantiate(const Template& tmpl, SceneObject* parent = nullptr, bool keepWorld = false);
    // Load, then Instantiate.
    SceneObject* Instantiate(std::string_view path, SceneObject* parent = nullptr, bool keepWorld = false);
    // Instantiates without attaching: the tree stays outside the scene (inactive) until
    // Scene::Attach. Creation steps run then.
    std::shared_ptr<SceneObject> Build(const Template& tmpl);
    // Loads a scene file (its top node's children become the scene's roots), runs every
    // creation step, then leaves the first-active steps to the first frame. False on failure.
    bool LoadScene(const std::string& file);
    // A picture resource ("Previews/bootycove" -> assets/resources/Previews/bootycove.svg|.png);
    // invalid, and nothing logged, when there is neither.
    Sprite LoadSprite(std::string_view path) const;
    // Where the pictures are no files below the assets folder (a browser fetches them as they are
    // needed), the pictures there are, by their path below it ("resources/Previews/x.svg"):
    // LoadSprite then looks in this list instead.
    void SetPictureList(std::set<std::string, std::less<>> pictures) { pictureList = std::move(pictures); }
    // A sound below assets/ ("sounds/woosh.wav"), shared by every user; a WAV file's header
    // gives its length. Null, with the reason in error, when the file cannot be read.
    std::shared_ptr<AudioClip> LoadClip(std::string_view path, std::string& error);
    // Parses a JSON file; logs and returns null on failure.
    std::shared_ptr<const nlohmann::json> ReadJson(const std::string& file, const std::string& label);

    // While set, every reference that a load reads is added to the log.
    void SetReferenceLog(ReferenceLog* log) { referenceLog = log; }
    ReferenceLog* GetReferenceLog() const { return referenceLog; }
    // A fault in content: into the fault log while one is set, else a line of the log at error level.
    void Report(LoadFault fault);
    // While set, the faults loading finds are added to it instead of the log.
    void SetFaultLog(std::vector<LoadFault>* faults) { faultLog = faults; }
    // A fresh cache for a template that its first instantiation reads into.
    std::shared_ptr<TemplateCache> NewTemplateCache();

private:
    friend class SceneLoad;
    ReferenceLog* referenceLog = nullptr;
    std::vector<LoadFault>* faultLog = nullptr;
    std::string assetsDir;
    Scene& scene;
    Log& log;
    std::map<std::string, Template, std::less<>> cache;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    std::optional<std::set<std::string, std::less<>>> pictureList;
    std::vector<std::weak_ptr<TemplateCache>> templateCaches;
};

// A scene load in steps, for a front end that hands its thread back between them (a page stays
// responsive while the scene is read). Each step reads one node, the file first and the roots'
// refs and creation steps last, in LoadScene's own order: LoadScene is Next() until it is false.
// Nothing of the scene is in it, and no creation step runs, until the last step.
class SceneLoad {
public:
    SceneLoad(Resources& resources, std::string file);
    ~SceneLoad();
    SceneLoad(const SceneLoad&) = delete;
    SceneLoad& operator=(const SceneLoad&) = delete;

    // Takes the next step; false once the load has ended.
    bool Next();
    // Once ended: whether the scene was loaded.
    bool Succeeded() const { return succeeded; }

private:
    struct Pending;
    void ReadFile();
    void ReadNode(SceneObject& object, const nlohmann::json& node, const std::string& where, int depth);

    Resources& resources;
    std::string file;
    Template tmpl;
    std::unique_ptr<LoadContext> context;
    const nlohmann::json* rootNodes = nullptr;
    size_t nextRoot = 0;
    std::vector<Pending> pending;  // nodes whose children are being read, innermost last
    std::vector<std::shared_ptr<SceneObject>> roots;
    enum class Stage { File, Nodes, Attach, Done } stage = Stage::File;
    bool succeeded = false;
};

}  // namespace foil
