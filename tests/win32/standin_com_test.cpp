// The stand-in control as COM sees it: registration by class id and ProgID
// as Flash.ocx, the interfaces the engine queries, the operations by name
// and the properties by dispatch id, and the version a tester chooses.
#include "standin_test_host.h"

using namespace standin_test;

// The static initializer registers the environment before main runs; gtest then calls
// OleInitialize once before the first test and OleUninitialize after the last, for every test in
// the program.
static ::testing::Environment* const kCom = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

TEST(StandinCom, CreatedByClassIdFromARegisteredFlashOcx) {
  Control c;
  ASSERT_EQ(c.created, S_OK);
  // Creating the object must have loaded a module with this name into the process.
  EXPECT_NE(::GetModuleHandleA("Flash.ocx"), nullptr);
  CLSID from_progid{};
  // The ProgID must resolve through the registry to the same class id that Control creates by.
  ASSERT_EQ(::CLSIDFromProgID(L"ShockwaveFlash.ShockwaveFlash", &from_progid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(from_progid, kClsid));
  const IID interfaces[] = {IID_IDispatch,          IID_IPersistStreamInit,        IID_IViewObjectEx,
                            IID_IOleInPlaceObject,  IID_IOleInPlaceObjectWindowless, IID_IOleInPlaceActiveObject,
                            IID_IConnectionPointContainer, IID_IOleControl,      IID_IProvideClassInfo2};
  // Each interface is asked of the object separately and released at once, so the loop leaves the
  // reference count as it found it.
  for (const IID& iid : interfaces) {
    IUnknown* p = nullptr;
    EXPECT_EQ(c.ole->QueryInterface(iid, reinterpret_cast<void**>(&p)), S_OK);
    if (p) p->Release();
  }
  EXPECT_EQ(c.sink.refs(), 1u);  // advised once through the event interface
}

TEST(StandinCom, OperationsByNameAndPropertiesByDispatchId) {
  Control c;
  ASSERT_EQ(c.created, S_OK);
  // Each property name must map to exactly this dispatch id, because the Put and Get calls below
  // address properties by number alone.
  const std::pair<const wchar_t*, DISPID> properties[] = {
      {L"Quality", 105}, {L"Quality2", 141}, {L"Loop", 106},   {L"ScaleMode", 120}, {L"BackgroundColor", 123},
      {L"Playing", 125}, {L"WMode", 133},    {L"Menu", 135},   {L"Scale", 137},
  };
  for (const auto& [name, id] : properties) EXPECT_EQ(c.Id(name), id) << name;
  // Methods only need to be known; the lowercase "flashversion" checks that lookup by name ignores
  // case.
  for (const wchar_t* name : {L"FlashVersion", L"SetVariable", L"GetVariable", L"Play", L"Stop", L"Back",
                              L"Forward", L"Rewind", L"Zoom", L"SetZoomRect", L"TCallLabel", L"CurrentFrame",
                              L"TotalFrames", L"flashversion"})
    EXPECT_NE(c.Id(name), DISPID_UNKNOWN) << name;
  DISPID id = 0;
  LPOLESTR unknown[1] = {const_cast<LPOLESTR>(L"NoSuchThing")};
  // Called directly rather than through Control::Id, so the HRESULT for an unknown name can be
  // checked.
  EXPECT_EQ(c.dispatch->GetIDsOfNames(IID_NULL, unknown, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);

  EXPECT_EQ(c.Put(106, Bool(false)), S_OK);
  EXPECT_EQ(c.Get(106).boolVal, VARIANT_FALSE);
  EXPECT_EQ(c.Put(141, Text(L"Medium")), S_OK);
  VARIANT q = c.Get(141);
  EXPECT_STREQ(q.bstrVal, L"Medium");
  ::VariantClear(&q);
  EXPECT_EQ(c.Put(105, Int(0)), S_OK);
  EXPECT_EQ(c.Get(105).lVal, 0);
  // Scale and ScaleMode share one state: writing the text "exactfit" to Scale reads back through
  // ScaleMode as 2.
  EXPECT_EQ(c.Put(137, Text(L"exactfit")), S_OK);
  EXPECT_EQ(c.Get(120).lVal, 2);
  EXPECT_EQ(c.Put(133, Text(L"Opaque")), S_OK);
  EXPECT_EQ(c.Put(135, Bool(false)), S_OK);
  EXPECT_EQ(c.Put(123, Int(0x123456)), S_OK);
  EXPECT_EQ(c.Get(123).lVal, 0x123456);
  // A string that is not a boolean is refused with a type mismatch rather than converted to some
  // value.
  EXPECT_EQ(c.Put(125, Text(L"not a boolean")), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(c.Call(L"Zoom", {}), DISP_E_BADPARAMCOUNT);
  // An id that matches nothing is rejected before the null parameters are touched.
  EXPECT_EQ(c.dispatch->Invoke(9999, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
}

TEST(StandinCom, FlashVersionFollowsTheEnvironmentThenTheRegistry) {
  {
    Control c;
    EXPECT_EQ(c.Number(L"FlashVersion"), 0x80000);  // 8,0,0,0 unless chosen
  }
  // For major 7 the text is "7,0,1,0" and FlashVersion must read 7 << 16 = 0x70000, so the third
  // field does not show in the number; the movie's $version, however, must carry the whole text
  // after "WIN ".
  for (int major = 5; major <= 9; ++major) {
    const std::string text = std::to_string(major) + ",0,1,0";
    Control c(text.c_str());
    EXPECT_EQ(c.Number(L"FlashVersion"), major << 16);
    ASSERT_EQ(c.Load(Movie("showframe")), S_OK);
    EXPECT_EQ(c.GetVariable(L"$version"), L"WIN " + std::wstring(text.begin(), text.end()));
  }
  // The registry: a value named after the host program, read when the
  // environment chooses nothing.
  char exe[MAX_PATH];
  ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
  // Only the file name after the last backslash names the registry value.
  const std::string name = strrchr(exe, '\\') + 1;
  HKEY key = nullptr;
  // The value written next takes 9 bytes: the eight characters of "6,0,79,0" and the terminating
  // null.
  ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Runvex\\StandInFlash", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("6,0,79,0"), 9);
  {
    // No version in the environment, so the registry value is used: major 6 reads as 0x60000.
    Control c;
    EXPECT_EQ(c.Number(L"FlashVersion"), 0x60000);
  }
  {
    // A bare major number is accepted too: "9" gives 0x90000.
    Control c("9");  // the environment wins
    EXPECT_EQ(c.Number(L"FlashVersion"), 0x90000);
  }
  ::RegDeleteValueA(key, name.c_str());
  ::RegCloseKey(key);
}
