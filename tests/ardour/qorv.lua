-- Shared by the Ardour session scripts (run by ardour7-lua, Ardour's headless Lua session tool): the session with
-- QORV on a MIDI track, the parameters as Ardour reads them, and lists of expected values from qorv_ardour_expect.
-- Progress goes to stderr, unbuffered, so that the log of a script stopped while hanging ends at the call that hung.

local Q = {}

Q.sessionName = "qorv"
-- Parameter values are compared to this; a host stores them as 32-bit floats.
Q.tolerance = 1.0e-6

function Q.say(...)
	io.stderr:write(table.concat({ ... }, " ") .. "\n")
	io.stderr:flush()
end

function Q.fail(message)
	error(message, 0)
end

-- A list written by qorv_ardour_expect: "# ..." header lines, then "<name>\t<value>" in the plug-in's order.
function Q.readList(path)
	local file = io.open(path, "r")
	if not file then
		Q.fail("cannot read " .. path)
	end
	local list = { names = {}, values = {}, header = {} }
	for line in file:lines() do
		if line:sub(1, 1) == "#" then
			table.insert(list.header, line)
		else
			local name, value = line:match("^(.-)\t(.+)$")
			if not name then
				Q.fail(path .. ": unreadable line '" .. line .. "'")
			end
			table.insert(list.names, name)
			list.values[name] = tonumber(value)
		end
	end
	file:close()
	if #list.names == 0 then
		Q.fail(path .. " lists no parameter")
	end
	return list
end

-- The plug-in insert of the first route that holds QORV, and Ardour's index of each parameter by the name Ardour
-- shows (the program parameter and the framework's MIDI controller parameters are not among them).
local function attach(route)
	for i = 0, 16 do
		local processor = route:nth_plugin(i)
		if processor:isnil() then
			break
		end
		if processor:display_name() == "QORV" then
			local insert = processor:to_insert()
			local plugin = insert:plugin(0)
			local index = {}
			for p = 0, plugin:parameter_count() - 1 do
				index[plugin:parameter_label(p)] = p
			end
			return { route = route, processor = processor, insert = insert, plugin = plugin, index = index }
		end
	end
	return nil
end

function Q.find()
	for route in Session:get_routes():iter() do
		local qorv = attach(route)
		if qorv then
			return qorv
		end
	end
	Q.fail("no route of the session holds QORV")
end

-- A new session with one MIDI track playing QORV.
function Q.create(dir)
	Q.say("creating the session in " .. dir)
	if not create_session(dir, Q.sessionName, 48000) then
		Q.fail("Ardour did not create the session")
	end
	local info = ARDOUR.LuaAPI.new_plugin_info("QORV", ARDOUR.PluginType.VST3)
	if info:isnil() then
		Q.fail("Ardour does not offer QORV: its VST3 scan did not record the bundle")
	end
	Q.say("adding a MIDI track with QORV")
	local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
		ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, info, nil, nil, 1, "Synth",
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
	if tracks:size() ~= 1 then
		Q.fail("Ardour did not add the track")
	end
	local qorv = attach(tracks:front())
	if not qorv then
		Q.fail("the new track holds no QORV")
	end
	return qorv
end

function Q.open(dir)
	Q.say("opening the session in " .. dir)
	if not load_session(dir, Q.sessionName) then
		Q.fail("Ardour did not open the session")
	end
	return Q.find()
end

function Q.save(snapshot)
	Q.say("saving the session" .. (snapshot and (" as " .. snapshot) or ""))
	if Session:save_state(snapshot or "", false, false, false, false, false) ~= 0 then
		Q.fail("Ardour did not save the session")
	end
end

function Q.close()
	Q.say("closing the session")
	close_session()
end

function Q.indexOf(qorv, name)
	local index = qorv.index[name]
	if not index then
		Q.fail("Ardour shows no parameter named '" .. name .. "'")
	end
	return index
end

-- The value Ardour reads for the parameter (normalised: the plug-in's parameters range from 0 to 1).
function Q.get(qorv, name)
	local value, results = ARDOUR.LuaAPI.get_plugin_insert_param(qorv.insert, Q.indexOf(qorv, name), false)
	if not results[3] then
		Q.fail("Ardour cannot read '" .. name .. "'")
	end
	return value
end

-- Changes a parameter through Ardour, as its generic controls do.
function Q.set(qorv, name, value)
	if not ARDOUR.LuaAPI.set_plugin_insert_param(qorv.insert, Q.indexOf(qorv, name), value) then
		Q.fail("Ardour refused " .. value .. " for '" .. name .. "'")
	end
end

function Q.setAll(qorv, list)
	for _, name in ipairs(list.names) do
		Q.set(qorv, name, list.values[name])
	end
end

-- One line per parameter whose value Ardour reads differs from the list's.
function Q.differences(qorv, list)
	local lines = {}
	for _, name in ipairs(list.names) do
		local got = Q.get(qorv, name)
		local want = list.values[name]
		if math.abs(got - want) > Q.tolerance then
			table.insert(lines, string.format("  %-24s Ardour reads %.7f, expected %.7f", name, got, want))
		end
	end
	return lines
end

-- Waits until Ardour reads every value of the list: the plug-in may tell the host to read its values again a moment
-- after the host's own call returned. Fails with every difference still left after the given seconds.
function Q.await(qorv, list, what, seconds)
	local waited = 0
	local step = 0.05
	while true do
		local lines = Q.differences(qorv, list)
		if #lines == 0 then
			Q.say(string.format("Ardour reads %s (all %d parameters) after %.2f s", what, #list.names, waited))
			return
		end
		if waited >= seconds then
			Q.fail(string.format("after %.1f s Ardour still reads %d of %d parameters off %s:\n%s", waited, #lines,
				#list.names, what, table.concat(lines, "\n")))
		end
		ARDOUR.LuaAPI.usleep(math.floor(step * 1000000))
		waited = waited + step
	end
end

-- Lets the engine run a few cycles, as time passes between a musician's actions: parameter changes reach the
-- plug-in's processor in Ardour's next process calls.
function Q.settle()
	ARDOUR.LuaAPI.usleep(300000)
end

-- Picks a factory program through Ardour's own preset call, as its preset box does.
function Q.pickProgram(qorv, program)
	local uri = string.format("VST3-P:%s:%04d", qorv.plugin:unique_id(), program)
	local preset = qorv.plugin:preset_by_uri(uri)
	if not preset or not preset.valid then
		Q.fail("Ardour lists no preset " .. uri)
	end
	Q.say("calling Ardour's load_preset for " .. uri .. " (" .. preset.label .. ")")
	if not qorv.plugin:load_preset(preset) then
		Q.fail("Ardour's load_preset failed for " .. uri)
	end
	Q.say("load_preset returned")
end

-- The last line the driver looks for: the script ran to its end and closed its session.
function Q.finished()
	print("qorv-ardour-step-finished")
end

return Q
