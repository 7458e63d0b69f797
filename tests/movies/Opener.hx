// A movie that opens a page in a new window on the player's click, as games opened their recharge,
// forum and sharing pages: navigateToURL to "_blank". Like most games it first allows every domain,
// which the emulator doesn't implement and warns of.
import flash.Lib;
import flash.events.MouseEvent;
import flash.net.URLRequest;

class Opener {
	static function main() {
		flash.system.Security.allowDomain("*");
		var g = Lib.current.graphics;
		g.beginFill(0xF0A030);
		g.drawRect(0, 0, 320, 200);
		g.endFill();
		Lib.current.stage.addEventListener(MouseEvent.CLICK, function(_) {
			flash.Lib.getURL(new URLRequest("http://site.test/pay?from=movie&x=1"), "_blank");
		});
		// The page learns when a click would be heard.
		flash.external.ExternalInterface.call("movieReady");
	}
}
