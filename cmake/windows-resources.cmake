# The resources every Windows executable of ours carries: version information, icon, manifest.
function(varnok_add_windows_resources target file_name internal_name)
endfunction()
