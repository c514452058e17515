#ifndef VANTEXER_MAPPING_ORDERED_CHUNKS_H_
#define VANTEXER_MAPPING_ORDERED_CHUNKS_H_

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vantexer::internal {

// Works the chunks 0..count-1 with `work(index, slot)` on up to `threads` threads and hands each
// worked chunk to `take(index, slot)` on the calling thread, in chunk order. A chunk is worked
// in slot index % slots.size(), so at most slots.size() chunks are worked ahead of `take`; the
// slot is reused once its chunk has been taken. With one thread, or one chunk, everything runs
// on the calling thread. The first exception from `work` or `take` stops the run: no chunk is
// started after it, and it is rethrown once the threads are joined.
template <typename Slot, typename Work, typename Take>
void RunOrderedChunks(std::size_t count, std::vector<Slot>& slots, unsigned threads, Work&& work,
                      Take&& take) {
  const std::size_t slot_count = slots.size();
  if (threads <= 1 || count <= 1 || slot_count <= 1) {
    for (std::size_t i = 0; i < count; ++i) {
      Slot& slot = slots[i % slot_count];
      work(i, slot);
      take(i, slot);
    }
    return;
  }

  std::mutex mutex;
  std::condition_variable slot_free, chunk_done;
  std::size_t next_to_work = 0;
  std::size_t next_to_take = 0;
  // For each slot: the index of the worked chunk it holds, plus one; 0 while none.
  std::vector<std::size_t> done(slot_count, 0);
  bool stop = false;
  std::exception_ptr error;
  auto fail = [&] {
    const std::lock_guard lock(mutex);
    if (!error) error = std::current_exception();
    stop = true;
    slot_free.notify_all();
    chunk_done.notify_all();
  };

  auto worker = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      slot_free.wait(lock, [&] {
        return stop || next_to_work >= count || next_to_work < next_to_take + slot_count;
      });
      if (stop || next_to_work >= count) return;
      const std::size_t index = next_to_work++;
      lock.unlock();
      try {
        work(index, slots[index % slot_count]);
      } catch (...) {
        fail();
        return;
      }
      lock.lock();
      done[index % slot_count] = index + 1;
      chunk_done.notify_all();
    }
  };

  std::vector<std::thread> pool;
  const std::size_t pool_size = threads < slot_count ? threads : slot_count;
  pool.reserve(pool_size);
  try {
    for (std::size_t t = 0; t < pool_size; ++t) pool.emplace_back(worker);
  } catch (...) {
    fail();
  }
  for (std::size_t i = 0; i < count; ++i) {
    {
      std::unique_lock lock(mutex);
      chunk_done.wait(lock, [&] { return stop || done[i % slot_count] == i + 1; });
      if (stop) break;
    }
    try {
      take(i, slots[i % slot_count]);
    } catch (...) {
      fail();
      break;
    }
    const std::lock_guard lock(mutex);
    done[i % slot_count] = 0;
    next_to_take = i + 1;
    slot_free.notify_all();
  }
  for (auto& thread : pool) thread.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace vantexer::internal

#endif  // VANTEXER_MAPPING_ORDERED_CHUNKS_H_
