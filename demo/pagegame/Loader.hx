// The demo platform's page game: a small loader movie, as the page games of the Flash era were
// built. It reads the version list, then loads the game's modules (movies that join its
// application domain and find each other's classes by name), pictures and sounds, a few at a
// time, with a loading bar; then it draws the first scene, made by the modules' classes.
//
// It tells the page what it does (window.vantorGameEvent): "progress" (percent), "scene" (what it
// loaded) or "failed" (what it could not), so that tests and benchmarks follow it.
import flash.Lib;
import flash.display.Loader as FlashLoader;
import flash.display.Sprite;
import flash.events.Event;
import flash.events.IOErrorEvent;
import flash.external.ExternalInterface;
import flash.media.Sound;
import flash.net.URLLoader;
import flash.net.URLRequest;
import flash.system.ApplicationDomain;
import flash.system.LoaderContext;
import flash.text.TextField;
import flash.text.TextFormat;

class Loader {
	static inline var W = 800;
	static inline var H = 500;
	static inline var AT_ONCE = 6;

	var base:String;
	var bar:Sprite;
	var label:TextField;
	var queue:Array<{path:String, kind:String}> = [];
	var total = 0;
	var done = 0;
	var failed:Array<String> = [];
	var running = 0;
	var modules:Array<String> = [];
	var pictures:Array<FlashLoader> = [];
	var sounds = 0;

	static function main() {
		new Loader();
	}

	function new() {
		var params = Lib.current.loaderInfo.parameters;
		base = Reflect.hasField(params, "base") ? Reflect.field(params, "base") : "";
		label = new TextField();
		label.defaultTextFormat = new TextFormat("_sans", 18, 0xFFFFFF);
		label.width = W;
		label.x = 40;
		label.y = H / 2 - 40;
		label.text = "正在读取版本列表…";
		Lib.current.addChild(label);
		bar = new Sprite();
		bar.x = 40;
		bar.y = H / 2;
		Lib.current.addChild(bar);
		var versions = new URLLoader();
		versions.addEventListener(Event.COMPLETE, function(_) readVersions(Std.string(versions.data)));
		versions.addEventListener(IOErrorEvent.IO_ERROR, function(_) tell("failed", "versions"));
		versions.load(new URLRequest(base + "versions.txt?t=" + Date.now().getTime()));
	}

	// One file a line: its path, a space, its version.
	function readVersions(text:String) {
		for (line in text.split("\n")) {
			var parts = StringTools.trim(line).split(" ");
			if (parts.length != 2)
				continue;
			var path = parts[0] + "?v=" + parts[1];
			var kind = StringTools.startsWith(path, "modules/") ? "module" : StringTools.startsWith(path, "snd/") ? "sound" : "picture";
			queue.push({path: path, kind: kind});
		}
		// The modules first: the scene needs their classes.
		queue.sort(function(a, b) return (a.kind == "module" ? 0 : 1) - (b.kind == "module" ? 0 : 1));
		total = queue.length;
		label.text = "正在载入游戏资源…";
		next();
	}

	function next() {
		while (running < AT_ONCE && queue.length > 0) {
			var item = queue.shift();
			running++;
			load(item.path, item.kind);
		}
		if (running == 0 && queue.length == 0)
			showScene();
	}

	function finished(path:String, ok:Bool) {
		running--;
		done++;
		if (!ok)
			failed.push(path);
		var share = done / total;
		bar.graphics.clear();
		bar.graphics.beginFill(0x304050);
		bar.graphics.drawRect(0, 0, W - 80, 16);
		bar.graphics.beginFill(0xF0A030);
		bar.graphics.drawRect(0, 0, (W - 80) * share, 16);
		label.text = "正在载入游戏资源 " + Std.int(share * 100) + "%";
		if (done % 20 == 0 || done == total)
			tell("progress", Std.string(Std.int(share * 100)));
		next();
	}

	function load(path:String, kind:String) {
		var request = new URLRequest(base + path);
		if (kind == "sound") {
			var sound = new Sound();
			sound.addEventListener(Event.COMPLETE, function(_) {
				sounds++;
				finished(path, true);
			});
			sound.addEventListener(IOErrorEvent.IO_ERROR, function(_) finished(path, false));
			sound.load(request);
			return;
		}
		var loader = new FlashLoader();
		loader.contentLoaderInfo.addEventListener(Event.COMPLETE, function(_) {
			if (kind == "module")
				modules.push(path.split("/")[1].split(".")[0]);
			else
				pictures.push(loader);
			finished(path, true);
		});
		loader.contentLoaderInfo.addEventListener(IOErrorEvent.IO_ERROR, function(_) finished(path, false));
		// Modules join the loader's application domain, where their classes are found by name.
		loader.load(request, new LoaderContext(false, kind == "module" ? ApplicationDomain.currentDomain : new ApplicationDomain()));
	}

	function showScene() {
		Lib.current.removeChild(bar);
		label.text = "欢迎来到游戏世界";
		label.y = 12;
		var made = 0;
		modules.sort(Reflect.compare);
		for (i in 0...modules.length) {
			var name = modules[i] + ".Part";
			if (!ApplicationDomain.currentDomain.hasDefinition(name))
				continue;
			var part:Dynamic = Type.createInstance(cast ApplicationDomain.currentDomain.getDefinition(name), []);
			var view:Sprite = part.draw();
			view.x = 40 + (i % 4) * 180;
			view.y = 60 + Std.int(i / 4) * 110;
			Lib.current.addChild(view);
			made++;
		}
		for (i in 0...Std.int(Math.min(pictures.length, 12))) {
			var picture = pictures[i];
			picture.width = 48;
			picture.height = 48;
			picture.x = 40 + i * 60;
			picture.y = H - 80;
			Lib.current.addChild(picture);
		}
		var report = "modules=" + made + "&pictures=" + pictures.length + "&sounds=" + sounds + "&failed=" + failed.length;
		tell(failed.length == 0 && made == modules.length ? "scene" : "failed", report);
	}

	function tell(what:String, value:String) {
		if (ExternalInterface.available)
			ExternalInterface.call("vantorGameEvent", what, value);
	}
}
