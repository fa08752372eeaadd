-- One visit to an Ardour session, as a musician's actions in order. Run by ardour7-lua:
--
--   ardour7-lua session.lua <this folder> <session folder> create|open <action>...
--
-- Actions (lists are files written by qorv_ardour_expect):
--   set <list>                 every parameter of the list changed through Ardour's controls
--   edit <name> <value>        one parameter changed through Ardour's controls
--   program <n>                factory program n picked through Ardour's preset call
--   expect <list>              Ardour reads every value of the list (waits for it a few seconds at most)
--   settle                     a moment passes, the engine running
--   save-preset <name>         Ardour's own user preset saved from the plug-in
--   load-preset <name>         that preset loaded back through Ardour's preset call
--   automate <name> <a> <b>    the parameter automated from a at the start to b half a second later, playing back
--   roll <seconds>             the transport rolls from the start until that time, then stops
--   save                       the session saved
--   snapshot <name>            the session saved as a snapshot of that name, the session itself staying as it is
-- It prints a last line the driver waits for after the session was closed.

local Q = dofile(arg[1] .. "/qorv.lua")
local dir, mode = arg[2], arg[3]

local qorv
if mode == "create" then
	qorv = Q.create(dir)
elseif mode == "open" then
	qorv = Q.open(dir)
else
	Q.fail("session.lua: create or open, not " .. tostring(mode))
end

local lists = {}
local function list(path)
	lists[path] = lists[path] or Q.readList(path)
	return lists[path]
end

local function userPresetUri(name)
	return "VST3-S:" .. qorv.plugin:unique_id() .. ":" .. name
end

local actions = {
	set = function(path)
		local values = list(path)
		Q.say("setting " .. #values.names .. " parameters through Ardour")
		Q.setAll(qorv, values)
		Q.await(qorv, values, "the values set", 5)
		return 1
	end,
	edit = function(name, value)
		Q.say("setting '" .. name .. "' to " .. value .. " through Ardour")
		Q.set(qorv, name, tonumber(value))
		return 2
	end,
	program = function(n)
		Q.pickProgram(qorv, tonumber(n))
		return 1
	end,
	expect = function(path)
		local values = list(path)
		Q.await(qorv, values, (values.header[1] or path):gsub("^# ", ""), 5)
		return 1
	end,
	settle = function()
		Q.settle()
		return 0
	end,
	["save-preset"] = function(name)
		Q.say("saving Ardour's user preset '" .. name .. "'")
		-- Ardour records the plug-in's state as it is now: its values must have reached the plug-in.
		local preset = qorv.plugin:save_preset(name)
		if not preset.valid or preset.uri ~= userPresetUri(name) then
			Q.fail("Ardour's save_preset gave '" .. tostring(preset.uri) .. "'")
		end
		return 1
	end,
	["load-preset"] = function(name)
		local uri = userPresetUri(name)
		local preset = qorv.plugin:preset_by_uri(uri)
		if not preset or not preset.valid then
			Q.fail("Ardour lists no preset " .. uri)
		end
		Q.say("calling Ardour's load_preset for " .. uri)
		if not qorv.plugin:load_preset(preset) then
			Q.fail("Ardour's load_preset failed for " .. uri)
		end
		Q.say("load_preset returned")
		-- Ardour 7.3 refreshes its copy of the values from a stored state only when the plug-in asks it to read
		-- them again, which QORV does once Ardour's call has returned; a read before that writes Ardour's old
		-- copy of the values it had set back into the plug-in. The request comes within milliseconds; two seconds
		-- leave room for a loaded machine, and a musician's next look at the controls comes later still.
		ARDOUR.LuaAPI.usleep(2000000)
		return 1
	end,
	automate = function(name, from, to)
		local index = Q.indexOf(qorv, name)
		local al = ARDOUR.LuaAPI.plugin_automation(qorv.processor, index)
		if al:isnil() then
			Q.fail("Ardour offers no automation for '" .. name .. "'")
		end
		Q.say(string.format("automating '%s' from %s to %s over half a second", name, from, to))
		local rate = Session:nominal_sample_rate()
		al:clear_list()
		al:add(Temporal.timepos_t(0), tonumber(from), false, false)
		al:add(Temporal.timepos_t(math.floor(rate / 2)), tonumber(to), false, false)
		local control = qorv.insert:to_automatable():automation_control(
			Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, index), false)
		control:set_automation_state(ARDOUR.AutoState.Play)
		return 3
	end,
	roll = function(seconds)
		local rate = Session:nominal_sample_rate()
		local target = math.floor(tonumber(seconds) * rate)
		Q.say("rolling the transport from the start until " .. seconds .. " s")
		Session:request_locate(0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
		Q.settle()
		Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
		-- Until the playhead passed the target rather than for a time: a busy machine may run the engine late.
		local waited = 0
		while Session:transport_sample() < target and waited < 30 do
			ARDOUR.LuaAPI.usleep(10000)
			waited = waited + 0.01
		end
		Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
		while Session:transport_rolling() and waited < 35 do
			ARDOUR.LuaAPI.usleep(10000)
			waited = waited + 0.01
		end
		if Session:transport_sample() < target or Session:transport_rolling() then
			Q.fail(string.format("the transport did not roll to %d and stop (it is at sample %d)", target,
				Session:transport_sample()))
		end
		Q.say("stopped at sample " .. Session:transport_sample())
		return 1
	end,
	save = function()
		Q.save(nil)
		return 0
	end,
	snapshot = function(name)
		Q.save(name)
		return 1
	end,
}

local i = 4
while arg[i] do
	local action = actions[arg[i]]
	if not action then
		Q.fail("session.lua: no action '" .. arg[i] .. "'")
	end
	i = i + 1 + action(arg[i + 1], arg[i + 2], arg[i + 3])
end

Q.close()
Q.finished()
