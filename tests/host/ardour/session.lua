-- Drives Ardour headless as a DAW would. Arguments: step, work folder, plug-in name, export
-- preset UUID. Step "create": a session with an audio track, the plug-in inserted by name, the
-- transport rolled, a second exported, the session saved. Step "reload" (a new process, as after
-- restarting the DAW): the saved session loaded, the plug-in back on its track, a second exported.
-- Any failed check raises an error, which makes ardour7-lua exit with a non-zero status.

local step, folder, pluginName, presetId = arg[1], arg[2], arg[3], arg[4]
local rate = 48000

local function check (condition, message)
    if not condition then
        error ("FAILED: " .. message)
    end
    print ("ok: " .. message)
end

local function exportOneSecond (fileName)
    local export = Session:simple_export ()
    check (export:set_preset (presetId), "export preset found")
    export:set_name (fileName)
    export:set_folder (folder .. "/export")
    export:set_range (0, rate)
    check (export:check_outputs (), "session has outputs to export")
    check (export:run_export (), "export of " .. fileName .. " finished")
end

local function createSession ()
    check (create_session (folder .. "/session", "kestrove", rate) ~= nil, "session created")

    local tracks = Session:new_audio_track (2, 2, nil, 1, "Kick", ARDOUR.PresentationInfo.max_order,
                                            ARDOUR.TrackMode.Normal, true, false)
    check (tracks:size () == 1, "audio track added")
    local track = tracks:front ()

    local plugin = ARDOUR.LuaAPI.new_plugin (Session, pluginName, ARDOUR.PluginType.VST3, "")
    check (not plugin:isnil (), "plug-in " .. pluginName .. " found by name")
    check (track:add_processor_by_index (plugin, 0, nil, true) == 0, "plug-in inserted on the track")
    check (plugin:active (), "plug-in active")

    -- Reported for the calling script, which tells the placeholder processor from the engine.
    local controls = plugin:to_insert ():plugin (0)
    local published = 0
    for i = 0, controls:parameter_count () - 1 do
        if controls:parameter_is_control (i) and controls:parameter_is_input (i)
           and controls:parameter_label (i) ~= "Bypass" then
            published = published + 1
        end
    end
    print ("plug-in parameters: " .. published)

    Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep (1500000)
    local rolled = Session:transport_sample ()
    Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep (200000)
    check (rolled >= rate / 2, "transport rolled in real time through the plug-in (" .. rolled .. " samples)")

    exportOneSecond ("first")
    check (Session:save_state ("", false, false, false, false, false) == 0, "session saved")
end

local function reloadSession ()
    check (load_session (folder .. "/session", "kestrove") ~= nil, "saved session loaded")

    local track = Session:route_by_name ("Kick")
    check (not track:isnil (), "track is back")

    local plugin = track:nth_plugin (0)
    check (not plugin:isnil () and plugin:display_name () == pluginName, "plug-in is back on the track")

    exportOneSecond ("reloaded")
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
check (backend ~= nil, "dummy audio backend")
backend:set_device_name ("Sine Wave")
backend:set_sample_rate (rate)
backend:set_buffer_size (512)
check (AudioEngine:start (false) == 0, "audio engine started")

if step == "create" then
    createSession ()
elseif step == "reload" then
    reloadSession ()
else
    error ("unknown step " .. tostring (step))
end

-- Every check of the step has passed; what follows is Ardour's own teardown.
print ("ardour step " .. step .. " checks passed")
close_session ()
print ("ardour step " .. step .. " finished")
