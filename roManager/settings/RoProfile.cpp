#include "RoProfile.h"

#include <cstring>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "win/winfile.h"

CRoProfile::CRoProfile(const char* owner, DWORD version) : m_owner(owner != nullptr ? owner : ""), m_version(version) {
  if (m_owner.GetLength() >= kOwnerSize) m_owner = m_owner.Left(kOwnerSize - 1);
}

int CRoProfile::FindSection(const char* name) const {
  if (name == nullptr) name = "";
  for (size_t i = 0; i < m_sections.size(); ++i)
    if (m_sections[i].name.CompareNoCase(name) == 0) return static_cast<int>(i);
  return -1;
}

BOOL CRoProfile::Open(const char* section) {
  m_current = FindSection(section);
  return m_current >= 0;
}

BOOL CRoProfile::Create(const char* section) {
  if (!Open(section)) {
    m_sections.push_back(Section{CString(section != nullptr ? section : ""), {}});
    m_current = static_cast<int>(m_sections.size()) - 1;
  }
  return TRUE;
}

const CRoProfile::Value* CRoProfile::FindValue(const char* name) const {
  if (m_current < 0) return nullptr;
  if (name == nullptr) name = "";
  for (const Value& v : m_sections[m_current].values)
    if (v.name.CompareNoCase(name) == 0) return &v;
  return nullptr;
}

BOOL CRoProfile::QueryValue(const char* name, DWORD* type, std::string* data) const {
  const Value* v = FindValue(name);
  if (v == nullptr) return FALSE;
  if (type != nullptr) *type = v->type;
  if (data != nullptr) *data = v->data;
  return TRUE;
}

BOOL CRoProfile::SetValue(const char* name, DWORD type, const void* data, DWORD size) {
  if (m_current < 0 || (data == nullptr && size != 0)) return FALSE;
  Value* v = const_cast<Value*>(FindValue(name));
  if (v == nullptr) {
    m_sections[m_current].values.push_back(Value{CString(name != nullptr ? name : ""), type, {}});
    v = &m_sections[m_current].values.back();
  }
  v->type = type;
  v->data.assign(static_cast<const char*>(data), size);
  return TRUE;
}

BOOL CRoProfile::DeleteValue(const char* name) {
  const Value* v = FindValue(name);
  if (v == nullptr) return FALSE;
  auto& values = m_sections[m_current].values;
  values.erase(values.begin() + (v - values.data()));
  return TRUE;
}

std::string CRoProfile::SaveBytes() const {
  char header[kHeaderSize] = {};
  std::memcpy(header, m_owner.GetString(), m_owner.GetLength());
  std::memcpy(header + kOwnerSize, &m_version, 4);

  return roArchiveBytes([&](CArchive& ar) {
    ar.Write(header, kHeaderSize);
    ar.WriteCount(m_sections.size());
    DWORD offset = 0;
    for (const Section& s : m_sections) {
      ar << s.name;
      ar.WriteCount(s.values.size());
      for (const Value& v : s.values) {
        ar << v.name << static_cast<UINT>(v.type) << static_cast<UINT>(offset) << static_cast<UINT>(v.data.size());
        offset += static_cast<DWORD>(v.data.size());
      }
    }
    ar << static_cast<UINT>(offset);
    for (const Section& s : m_sections)
      for (const Value& v : s.values)
        if (!v.data.empty()) ar.Write(v.data.data(), static_cast<UINT>(v.data.size()));
  });
}

int CRoProfile::LoadBytes(const std::string& bytes) {
  if (bytes.size() < static_cast<size_t>(kHeaderSize)) return 0;
  char owner[kOwnerSize + 1] = {};
  std::memcpy(owner, bytes.data(), kOwnerSize);
  DWORD version = 0;
  std::memcpy(&version, bytes.data() + kOwnerSize, 4);
  if (m_owner.Compare(owner) != 0 || (version >> 16) != (m_version >> 16)) return 0;

  struct Entry {
    DWORD type, offset, size;
  };
  std::vector<Section> sections;
  std::vector<std::vector<Entry>> entries;
  std::string copy = bytes;
  CMemFile file(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
  try {
    CArchive ar(&file, CArchive::load);
    char skip[kHeaderSize];
    ar.EnsureRead(skip, kHeaderSize);
    const DWORD_PTR nSections = ar.ReadCount();
    for (DWORD_PTR i = 0; i < nSections; ++i) {
      Section s;
      ar >> s.name;
      const DWORD_PTR nValues = ar.ReadCount();
      std::vector<Entry> list;
      for (DWORD_PTR j = 0; j < nValues; ++j) {
        Value v;
        Entry e;
        UINT type, offset, size;
        ar >> v.name >> type >> offset >> size;
        e = {type, offset, size};
        s.values.push_back(std::move(v));
        list.push_back(e);
      }
      sections.push_back(std::move(s));
      entries.push_back(std::move(list));
    }
    UINT blockSize = 0;
    ar >> blockSize;
    std::string block(blockSize <= copy.size() ? blockSize : 0, '\0');
    if (blockSize > copy.size()) AfxThrowArchiveException(CArchiveException::endOfFile);
    if (blockSize != 0) ar.EnsureRead(block.data(), blockSize);
    for (size_t i = 0; i < sections.size(); ++i)
      for (size_t j = 0; j < entries[i].size(); ++j) {
        const Entry& e = entries[i][j];
        if (e.offset > block.size() || e.size > block.size() - e.offset)
          AfxThrowArchiveException(CArchiveException::badIndex);
        sections[i].values[j].type = e.type;
        sections[i].values[j].data = block.substr(e.offset, e.size);
      }
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  m_sections = std::move(sections);
  m_loadedVersion = version;
  m_current = -1;
  return 1;
}

int CRoProfile::Load(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  std::string bytes;
  try {
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    const ULONGLONG length = file.GetLength();
    if (length > 0x7FFFFFFF) return 0;
    bytes.resize(static_cast<size_t>(length));
    if (!bytes.empty() && file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) return 0;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  return LoadBytes(bytes);
}

int CRoProfile::Save(const char* path) const {
  if (path == nullptr || *path == '\0') return 0;
  const std::string bytes = SaveBytes();
  const CString temp = CString(path) + ".~sav";
  try {
    CFile file(temp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Flush();
    file.Close();
  } catch (CException* e) {
    e->Delete();
    DeleteFileA(temp);
    return 0;
  }
  if (!MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temp);
    return 0;
  }
  return 1;
}

int roReadSettings(const RoSettingsPlace& place, const std::function<int(const CRoValueStore&)>& read) {
  if (place.path == nullptr || *place.path == '\0') {
    CRoRegistry reg;
    return reg.Open(place.registryKey) ? read(reg) : 0;
  }
  CRoProfile profile(place.owner, place.version);
  if (!profile.Load(place.path) || !profile.Open(place.section)) return 0;
  return read(profile);
}

int roWriteSettings(const RoSettingsPlace& place, const std::function<int(CRoValueStore&)>& write) {
  if (place.path == nullptr || *place.path == '\0') {
    CRoRegistry reg;
    return reg.Create(place.registryKey) && write(reg) ? 1 : 0;
  }
  CRoProfile profile(place.owner, place.version);
  profile.Create(place.section);
  return write(profile) && profile.Save(place.path) ? 1 : 0;
}
