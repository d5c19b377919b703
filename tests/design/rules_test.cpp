// The rules of the design, each against cases worked out by hand: the cell
// order, dummy and effect coding with chosen references, the formula's terms
// and the hierarchy check, and the labels.
#include <gtest/gtest.h>

#include <fstream>

#include "design/error.h"
#include "design/formula.h"
#include "design/job.h"
#include "design/labels.h"
#include "design/run.h"

namespace tabfit::design {
namespace {

// A 2 x 3 x 2 table numbered by hand, the last factor fastest: each row's
// count is its cell number, and the rows stand in another order. The data
// statement must give 1 to 12 in turn.
TEST(CellOrder, LastFactorFastestWhateverTheOrderOfTheRows) {
  const char* rows[] = {"a2,b3,c1,11", "a1,b1,c1,1", "a1,b2,c2,4", "a2,b1,c2,8",
                        "a1,b3,c1,5",  "a2,b2,c1,9", "a1,b1,c2,2", "a2,b3,c2,12",
                        "a1,b2,c1,3",  "a2,b1,c1,7", "a1,b3,c2,6", "a2,b2,c2,10"};
  const std::string dir = tabfit::testing::own_dir("design-rules");
  std::ofstream csv(dir + "/order.csv");
  csv << "A,B,C,n\n";
  for (const char* r : rows) csv << r << "\n";
  csv.close();
  // the level order of first appearance would be a2 a1, b3 b1 b2, c1 c2:
  // --factor fixes it
  const testing::RunResult r =
      testing::run_design({"--data", "order.csv", "--model", "A*B*C", "--factor", "A=a1,a2",
                           "--factor", "B=b1,b2,b3", "--factor", "C=c1,c2"},
                          dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::size_t data = r.out.find("\ndata 12\n");
  ASSERT_NE(data, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(data + 9, 36), " 1  2\n 3  4\n 5  6\n 7  8\n 9 10\n11 12\n");
  EXPECT_NE(r.out.find("!    1  a1  b1  c1\n!    2  a1  b1  c2\n!    3  a1  b2  c1\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("!   12  a2  b3  c2\n"), std::string::npos);
}

Job job_of(const std::string& model, const std::string& coding,
           const std::vector<std::string>& references) {
  Options o;
  o.factors = {"A=a1,a2", "B=b1,b2,b3"};
  o.model = model;
  o.coding = coding;
  o.references = references;
  return build_job(o);
}

using Rows = std::vector<std::vector<double>>;

TEST(Coding, DummyAndEffectWithChosenReferences) {
  struct Case {
    const char* model;
    const char* coding;
    std::vector<std::string> references;
    std::vector<std::string> labels;
    Rows rows;  // cells a1b1 a1b2 a1b3 a2b1 a2b2 a2b3
  } cases[] = {
      {"A + B",
       "dummy",
       {"B=b2"},
       {"mean", "Aa2", "Bb1", "Bb3"},
       {{1, 0, 1, 0}, {1, 0, 0, 0}, {1, 0, 0, 1}, {1, 1, 1, 0}, {1, 1, 0, 0}, {1, 1, 0, 1}}},
      {"A + B",
       "effect",
       {"B=b1"},
       {"mean", "Aa1", "Bb2", "Bb3"},
       {{1, 1, -1, -1}, {1, 1, 1, 0}, {1, 1, 0, 1}, {1, -1, -1, -1}, {1, -1, 1, 0}, {1, -1, 0, 1}}},
      {"A*B",
       "effect",
       {"B=b1", "A=a2"},
       {"mean", "Aa1", "Bb2", "Bb3", "Aa1:Bb2", "Aa1:Bb3"},
       {{1, 1, -1, -1, -1, -1},
        {1, 1, 1, 0, 1, 0},
        {1, 1, 0, 1, 0, 1},
        {1, -1, -1, -1, 1, 1},
        {1, -1, 1, 0, -1, 0},
        {1, -1, 0, 1, 0, -1}}},
      // without its margins an interaction is coded by every level of its
      // factors, 0 or 1 under either coding; the last column is fixed by the
      // others and the constant, and left out
      {"A:B",
       "effect",
       {"B=b1", "A=a2"},
       {"mean", "Aa1:Bb1", "Aa1:Bb2", "Aa1:Bb3", "Aa2:Bb1", "Aa2:Bb2"},
       {{1, 1, 0, 0, 0, 0},
        {1, 0, 1, 0, 0, 0},
        {1, 0, 0, 1, 0, 0},
        {1, 0, 0, 0, 1, 0},
        {1, 0, 0, 0, 0, 1},
        {1, 0, 0, 0, 0, 0}}},
      {"A*B",
       "dummy",
       {"A=a2"},
       {"mean", "Aa1", "Bb2", "Bb3", "Aa1:Bb2", "Aa1:Bb3"},
       {{1, 1, 0, 0, 0, 0},
        {1, 1, 1, 0, 1, 0},
        {1, 1, 0, 1, 0, 1},
        {1, 0, 0, 0, 0, 0},
        {1, 0, 1, 0, 0, 0},
        {1, 0, 0, 1, 0, 0}}},
  };
  for (const Case& c : cases) {
    const Job job = job_of(c.model, c.coding, c.references);
    EXPECT_EQ(job.labels, c.labels) << c.model << " " << c.coding;
    EXPECT_EQ(job.design.dense(), c.rows) << c.model << " " << c.coding;
  }
}

TEST(Coding, ReferenceMistakesNameTheOption) {
  for (auto [ref, message] : std::vector<std::pair<std::string, std::string>>{
           {"C=c1", "--reference 'C=c1': no factor 'C' (the factors are A, B)"},
           {"B=b9", "--reference 'B=b9': no level 'b9' of B"},
           {"B", "--reference 'B': expected FACTOR=LEVEL"},
           {"B=b1,B=b2", "--reference 'B=b2': a second reference level of B"}}) {
    try {
      job_of("A + B", "dummy", {ref});
      ADD_FAILURE() << ref << " accepted";
    } catch (const DesignError& e) {
      EXPECT_EQ(e.message, message);
    }
  }
}

TEST(Formula, TermsInOrderAndTheHierarchyCheck) {
  std::vector<Factor> f{{"A", {"1", "2"}}, {"B", {"1", "2"}}, {"C", {"1", "2"}}};
  struct Case {
    const char* formula;
    const char* terms;
    std::vector<std::string> gaps;
  } cases[] = {
      {"A*B + C", "A B C A:B", {}},
      {"A*B*C", "A B C A:B A:C B:C A:B:C", {}},
      {"(A + B)*C", "A B C A:C B:C", {}},
      {"A:B + C", "C A:B", {"A:B without A and B"}},
      {"A*B + B:A + A:B:C", "A B A:B A:B:C", {"A:B:C without C, A:C and B:C"}},
      {"n ~ A + B", "A B", {}},
  };
  for (const Case& c : cases) {
    const std::vector<Term> terms = parse_formula(c.formula, f, "n");
    std::string names;
    for (const Term& t : terms) names += (names.empty() ? "" : " ") + term_name(t, f);
    EXPECT_EQ(names, c.terms) << c.formula;
    EXPECT_EQ(hierarchy_gaps(terms, f), c.gaps) << c.formula;
  }
  for (auto [formula, message] : std::vector<std::pair<std::string, std::string>>{
           {"A + D", "--model 'A + D': no factor 'D' (the factors are A, B, C) at character 5"},
           {"A +", "--model 'A +': a factor name is missing at character 4"},
           {"(A + B", "--model '(A + B': ')' expected at character 7"},
           {"A B", "--model 'A B': unexpected 'B' at character 3"},
           {"y ~ A",
            "--model 'y ~ A': the left-hand side must be the count column n at "
            "character 4"}}) {
    try {
      parse_formula(formula, f, "n");
      ADD_FAILURE() << formula << " accepted";
    } catch (const DesignError& e) {
      EXPECT_EQ(e.message, message);
    }
  }
}

TEST(Labels, ShortUniqueAndNamedAfterTheLevels) {
  struct Case {
    std::vector<Factor> factors;
    const char* model;
    std::vector<std::string> labels;  // the constant's, then the last term's
  } cases[] = {
      // factor and level whole where they fit
      {{{"eye", {"Brown", "Green"}}}, "eye", {"mean", "eyeGreen"}},
      // longer: the factor's initial and the same number of each level's
      // characters across the term
      {{{"hair", {"Black", "Brown", "Red"}}, {"eye", {"Brown", "Blue"}}},
       "hair*eye",
       {"mean", "hBro:eBlu", "hRed:eBlu"}},
      // blanks are dropped, a long main effect keeps 9 characters of the level
      {{{"concern", {"How healthy", "Sex, reproduction"}}}, "concern", {"mean", "cSex,repro"}},
      // equal after shortening: the column number goes at the end
      {{{"f", {"a", "averylongname1", "averylongname2"}}},
       "f",
       {"mean", "faverylo#2", "faverylo#3"}},
      // equal to the constant's label
      {{{"me", {"x", "an"}}}, "me", {"mean#1", "mean#2"}},
      // five factors: no room for the colons
      {{{"A", {"x", "y"}},
        {"B", {"x", "y"}},
        {"C", {"x", "y"}},
        {"D", {"x", "y"}},
        {"E", {"x", "y"}}},
       "A*B*C*D*E",
       {"mean", "AyByCyDyEy"}},
      // six: the column number alone
      {{{"A", {"x", "y"}},
        {"B", {"x", "y"}},
        {"C", {"x", "y"}},
        {"D", {"x", "y"}},
        {"E", {"x", "y"}},
        {"F", {"x", "y"}}},
       "A*B*C*D*E*F",
       {"mean", "#64"}},
  };
  for (const Case& c : cases) {
    const std::vector<Term> terms = parse_formula(c.model, c.factors, "");
    const std::vector<int> reference(c.factors.size(), 0);
    // the constant's label and those of the highest term
    const std::vector<std::string> all =
        column_labels(model_columns(terms, c.factors, reference), c.factors);
    std::vector<std::string> shown{all.front()};
    shown.insert(shown.end(), all.end() - static_cast<long>(c.labels.size() - 1), all.end());
    EXPECT_EQ(shown, c.labels) << c.model;
  }
  // a UTF-8 character is not cut
  EXPECT_EQ(prefix("ab\xC3\xA9", 3), "ab");
  EXPECT_EQ(prefix("ab\xC3\xA9", 4), "ab\xC3\xA9");
}

}  // namespace
}  // namespace tabfit::design
