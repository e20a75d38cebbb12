/*
 * Talks to the camera over two USB interfaces: a HID interface for short command and input
 * reports, and a block interface for bulk image data. CollectingUSBHidInfo lists both classes
 * through the platform UsbLink and keeps the last openable interface of each as HidHandle and
 * BlockIOHandle. It records vendor and product details in HidDeviceData and sets got_zr only when
 * both handles exist. Every report written has a leading identifier byte left at 0 ahead of its
 * payload. ReceiveBlock sends command byte 4 on the HID side, then reads ByteCount bytes from the
 * block side into ReportBuffer. camdata, ByteCount and the byte counters are shared with the
 * readout code, and reset_usb_link returns them all to start-up values.
 */
#include "usb_hid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "commands/messages.h"
#include "platform/message_box.h"
#include "platform/services.h"

// Zero means no handle; CloseUSBdevice and reset_usb_link set both handles back to zero.
UsbHandle HidHandle = 0;
UsbHandle BlockIOHandle = 0;
int got_zr = 0;
int Win98 = 0;
// Show_Interface_Details is a setting ("Debug Info Mode"), defined with the settings dialog.
uint8_t camdata[8] = {};
// Holds input reports, where byte 0 is the report identifier and the payload starts at byte 1, and
// whole data blocks from byte 0.
uint8_t ReportBuffer[REPORT_BUFFER_SIZE];
// The number of bytes the next ReceiveBlock reads; it is clamped there to 0..REPORT_BUFFER_SIZE.
int32_t ByteCount = 0;
uint32_t BytesReturned = 0;
uint32_t BytesWritten = 0;

namespace {
// Created on first use by usb_hid() and destroyed by reset_usb_link, so the next use starts with a
// fresh table.
std::unique_ptr<USBHid> device_table;

constexpr const char* NOT_PRESENT = "- not present -";
// Error number reported when there is no link at all (the system's "invalid handle").
constexpr int NO_LINK_ERROR = 6;

void error_box(const char* text)
{
    if (services().boxes)
        services().boxes->show("Error", text, BoxButtons::Ok, BoxIcon::Stop);
}

int last_error()
{
    // Without a link service, callers get NO_LINK_ERROR instead of a system error.
    return services().usb ? services().usb->last_error() : NO_LINK_ERROR;
}

void copy_bounded(char* out, const char* text, int max)
{
    // snprintf truncates to max-1 characters and terminates, so an overlong path or name is cut
    // off rather than overrun.
    std::snprintf(out, static_cast<size_t>(max), "%s", text);
}

// Sends N payload bytes as one report; false when nothing was sent or the write was refused.
bool send_report(const uint8_t* data, int n)
{
    if (n > 254) {
        messages(50, "Maximum ByteCount for WriteUSBdevice is 254");
        return false;
    }
    // One identifier byte at 0 plus at most 254 payload bytes. For example, n=8 writes 9 bytes,
    // with the data in report[1..8].
    uint8_t report[255] = {};
    if (n > 0)
        std::memcpy(report + 1, data, static_cast<size_t>(n));
    UsbLink* link = services().usb;
    BytesWritten = 0;
    if (!link || !link->write_report(HidHandle, report, static_cast<uint32_t>(n + 1), BytesWritten)) {
        char text[80];
        std::snprintf(text, sizeof text, "Error %d trying to send command to USB \n", last_error());
        messages(50, text);
        return false;
    }
    return true;
}
}

USBHid& usb_hid()
{
    if (!device_table)
        device_table = std::make_unique<USBHid>();
    return *device_table;
}

void narrow_usb_string(const std::u16string& text, char* out, int max)
{
    // Keeps only the low byte of each UTF-16 unit. It stops at the first unit whose low byte is
    // zero, or once max-1 characters are stored, so u"AB" becomes "AB".
    int n = 0;
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xff);
        if (low == 0 || n >= max - 1)
            break;
        out[n++] = low;
    }
    out[n] = 0;
}

int USBHid::CollectingUSBHidInfo()
{
    UsbLink* link = services().usb;
    int result = 0;
    // Pass 0 lists HID interfaces and pass 1 lists block interfaces; a listing failure in either
    // pass ends the search with 0.
    for (int pass = 0; pass < 2; ++pass) {
        const UsbClass cls = pass == 0 ? UsbClass::Hid : UsbClass::Block;
        std::vector<UsbInterfaceEntry> present;
        if (!link || !link->list(cls, present)) {
            messages(50, "Could not attach to PnP node");
            return 0;
        }
        UsbHandle& kept = pass == 0 ? HidHandle : BlockIOHandle;
        for (int j = 0; j < TABLE_SIZE; ++j) {
            HidDeviceDataType& record = HidDeviceData[j];
            // Both passes write the same HidDeviceData slots, so after the block pass the table
            // holds block-interface details. Slots beyond the listed interfaces keep VID 0.
            record.VID = 0;
            if (j >= static_cast<int>(present.size()))
                continue;
            // result becomes 1 as soon as any interface is listed, even if the camera is not found
            // later.
            result = 1;
            if (!present[j].path_known) {
                error_box("Could not find the system name for this HID device");
                return 0;
            }
            copy_bounded(DevicePath[pass], present[j].path.c_str(), sizeof DevicePath[pass]);
            const UsbHandle h = link->open(DevicePath[pass]);
            if (h == 0) {
                // One interface that cannot be opened (held by another program, no permission)
                // does not end the search: the others may still be the camera.
                error_box("Could not open HID device");
                continue;
            }
            // The last interface of each class is the one used; the one it supersedes is closed.
            if (kept != 0 && kept != h)
                link->close(kept);
            kept = h;
            uint16_t vid = 0, pid = 0;
            // A failed attributes query records VID and PID as 0.
            if (!link->attributes(h, vid, pid))
                vid = pid = 0;
            record.VID = vid;
            record.PID = pid;
            std::u16string text;
            if (link->manufacturer(h, text))
                narrow_usb_string(text, record.VendorName, sizeof record.VendorName);
            else
                copy_bounded(record.VendorName, NOT_PRESENT, sizeof record.VendorName);
            text.clear();
            const bool got_product = link->product(h, text);
            // Only the HID pass records NOT_PRESENT for a missing product name; the block pass
            // narrows the empty text into an empty name.
            if (pass == 0 && !got_product)
                copy_bounded(record.ProductName, NOT_PRESENT, sizeof record.ProductName);
            else
                narrow_usb_string(text, record.ProductName, sizeof record.ProductName);
        }
    }
    // The camera counts as found only when both classes yielded an open handle.
    if (HidHandle == 0 || BlockIOHandle == 0) {
        messages(50, "USB BlockIO device not found");
        got_zr = 0;
        return result;
    }
    const UsbVersion version = link->system_version();
    Win98 = version.major == 4 && version.minor > 0 ? 1 : 0;
    if (Show_Interface_Details) {
        char text[120];
        std::snprintf(text, sizeof text, "Camera Found, Hid = %6d, BlockIO = %6d\nO/S = %4d.%4d", HidHandle,
                      BlockIOHandle, version.major, version.minor);
        messages(50, text);
    }
    got_zr = 1;
    return result;
}

void WriteUSBdevice(const uint8_t* BufferPtr, int n)
{
    send_report(BufferPtr, n);
}

void ReadUSBdevice(uint8_t* BufferPtr, int n)
{
    if (n > 254) {
        messages(50, "Maximum ByteCount for ReadUSBdevice is 254");
        return;
    }
    if (n < 1) {
        messages(50, "Minimum ByteCount for ReadUSBdevice is 1");
        return;
    }
    UsbLink* link = services().usb;
    BytesReturned = 0;
    // n+1 bytes are requested because the report identifier comes first.
    if (!link || !link->read_report(HidHandle, ReportBuffer, static_cast<uint32_t>(n + 1), BytesReturned)) {
        messages(50, "Could not get an Input Report");
        return;
    }
    // Only what arrived after the report identifier, never more than was asked for.
    const uint32_t payload = std::min<uint32_t>(BytesReturned > 0 ? BytesReturned - 1 : 0, static_cast<uint32_t>(n));
    if (payload > 0)
        std::memcpy(BufferPtr, ReportBuffer + 1, payload);
}

void ReceiveBlock()
{
    // For example, a negative ByteCount reads 0 bytes, and one beyond the buffer reads
    // REPORT_BUFFER_SIZE bytes.
    const uint32_t wanted = static_cast<uint32_t>(std::clamp<int32_t>(ByteCount, 0, REPORT_BUFFER_SIZE));
    BytesReturned = 0;
    // Byte 0 is set to 4 here; bytes 1..7 are whatever the caller left in camdata, which the
    // readout code fills with the exposure, window and mode.
    camdata[0] = 4;
    if (!send_report(camdata, 8)) {
        // The camera was not asked for a block: nothing will come, and the caller must not copy
        // the previous frame's data as if it were this one.
        std::memset(ReportBuffer, 0, wanted);
        return;
    }
    UsbLink* link = services().usb;
    const bool ok = link->read_block(BlockIOHandle, ReportBuffer, wanted, BytesReturned, UsbLink::BLOCK_TIMEOUT_MS);
    // The count is capped so the zeroing below never runs past the wanted length.
    BytesReturned = std::min(BytesReturned, wanted);
    if (!ok || BytesReturned < wanted) {
        int error = link->last_error();
        // A short read that the link reported as successful, or that left no error number, is
        // reported as TIMEOUT_ERROR.
        if (ok || error == 0)
            error = UsbLink::TIMEOUT_ERROR;
        char text[80];
        std::snprintf(text, sizeof text, "Error %d trying to read BlockIO data from USB\n", error);
        messages(50, text);
        // The missing tail is zeroed. For example, with 1000 bytes wanted and 600 returned, bytes
        // 600..999 become 0 instead of keeping stale data.
        std::memset(ReportBuffer + BytesReturned, 0, wanted - BytesReturned);
    }
}

void CloseUSBdevice()
{
    if (UsbLink* link = services().usb) {
        if (HidHandle != 0)
            link->close(HidHandle);
        if (BlockIOHandle != 0)
            link->close(BlockIOHandle);
    }
    HidHandle = 0;
    BlockIOHandle = 0;
    // got_zr is cleared, so the next camera command searches for the camera again.
    got_zr = 0;
}

void reset_usb_link()
{
    HidHandle = 0;
    BlockIOHandle = 0;
    got_zr = 0;
    Win98 = 0;
    Show_Interface_Details = 0;
    std::memset(camdata, 0, sizeof camdata);
    ByteCount = 0;
    BytesReturned = 0;
    BytesWritten = 0;
    // Later calls to usb_hid() create a new table.
    device_table.reset();
}
