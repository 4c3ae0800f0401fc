#pragma once
// How one record of type T is kept between runs.

template <class T>
class IDataSaver {
 public:
  virtual ~IDataSaver() = default;
  /// Replaces the stored record. Throws SaveError when it cannot.
  virtual void Save(const T& record) = 0;
  /// True with the stored record in `record`. False with a default record when
  /// nothing is stored. Throws SaveError, `record` untouched, when something is
  /// stored but cannot be read: the caller decides what becomes of it.
  virtual bool Load(T& record) = 0;
  virtual void Delete() = 0;
};
